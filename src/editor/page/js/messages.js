// SPDX-License-Identifier: GPL-3.0-or-later
// The page's two message lines: the status (what was done) and the error
// (what was refused), both plain text.
export class Messages {
  constructor(status, error) {
    this.statusLine = status;
    this.errorLine = error;
  }

  status(text) {
    this.statusLine.textContent = text || '';
  }

  error(text) {
    this.errorLine.textContent = text || '';
    this.errorLine.hidden = !text;
  }
}
