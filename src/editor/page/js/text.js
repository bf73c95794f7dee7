// SPDX-License-Identifier: GPL-3.0-or-later
// Text and bytes as the page needs them: names folded for comparing, and
// a file's bytes as base64 for the server.

// A name for comparing: lower case, accents left out ("Ä" is "a").
export function fold(text) {
  return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
}

export function base64(bytes) {
  let text = '';
  const step = 0x8000;
  for (let i = 0; i < bytes.length; i += step) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + step));
  }
  return btoa(text);
}
