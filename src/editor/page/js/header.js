// SPDX-License-Identifier: GPL-3.0-or-later
// The page's head: the file's name and facts, whether it is changed (also
// in the window's title), read-only or has its places locked, and which of
// the file's buttons may be used.
export class Header {
  constructor(page, calls) {
    const byId = (id) => page.getElementById(id);
    this.page = page;
    this.fileName = byId('file-name');
    this.dirty = byId('dirty');
    this.facts = byId('facts');
    this.readOnly = byId('read-only');
    this.locked = byId('locked');
    this.lockedWhy = byId('locked-why');
    this.undo = byId('undo');
    this.redo = byId('redo');
    this.forEditable = ['save', 'save-as', 'save-as-name'].map(byId);
    this.forMovable = ['reference', 'reference-file', 'reference-choose'].map(byId);
    this.undo.addEventListener('click', () => calls.operation('undo'));
    this.redo.addEventListener('click', () => calls.operation('redo'));
    byId('unlock').addEventListener('click', () => calls.operation('unlock'));
  }

  show(s, editable, movable) {
    this.fileName.textContent = s.file;
    this.dirty.hidden = !s.dirty;
    this.page.title = (s.dirty ? '* ' : '') + s.file + ' - Brovik-Editor';
    this.facts.textContent = s.format + ', ' + s.size.toLocaleString('de-DE') + ' Bytes, Namen bis ' +
      s.nameWidth + ' Zeichen';
    this.readOnly.textContent = s.readOnly ? 'Nur lesen: ' + s.readOnly : '';
    this.readOnly.hidden = !s.readOnly;
    this.locked.hidden = !(s.placesLocked && !s.readOnly);
    this.lockedWhy.textContent = s.placesLockedWhy || '';
    this.undo.disabled = !s.canUndo;
    this.redo.disabled = !s.canRedo;
    for (const element of this.forEditable) element.disabled = !editable;
    for (const element of this.forMovable) element.disabled = !movable;
  }
}
