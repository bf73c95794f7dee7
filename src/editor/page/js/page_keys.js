// SPDX-License-Identifier: GPL-3.0-or-later
// The page's keys outside the text fields: Ctrl-Z undoes, Ctrl-Y (or
// Ctrl-Shift-Z) redoes.
export function listenPageKeys(page, snapshot, calls) {
  page.addEventListener('keydown', (e) => {
    if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
    const t = e.target;
    if (t.tagName === 'INPUT' && t.type !== 'checkbox') return;
    const key = e.key.toLowerCase();
    const s = snapshot.current;
    if (key === 'z' && !e.shiftKey) {
      e.preventDefault();
      if (s && s.canUndo) calls.operation('undo');
    } else if (key === 'y' || (key === 'z' && e.shiftKey)) {
      e.preventDefault();
      if (s && s.canRedo) calls.operation('redo');
    }
  });
}
