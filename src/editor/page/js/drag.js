// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging rows of a list by their grip: the row (or the rows ticked with
// it) lands before or after the row it is dropped on. A press in a field
// selects text there and starts no drag.
export class RowDrag {
  constructor(list) {
    this.list = list;
    this.dragged = null;     // the ids being dragged
    this.marked = null;      // the row marked as the drop point
    this.markedAfter = false;
    this.undraggable = null; // a row held still while a field is pressed
    const body = list.body;
    body.addEventListener('mousedown', (e) => this.onPress(e));
    body.addEventListener('mouseup', () => this.onRelease());
    body.addEventListener('dragstart', (e) => this.onDragStart(e));
    body.addEventListener('dragover', (e) => this.onDragOver(e));
    body.addEventListener('dragleave', (e) => this.onDragLeave(e));
    body.addEventListener('drop', (e) => this.onDrop(e));
    body.addEventListener('dragend', () => this.onDragEnd());
  }

  onPress(e) {
    if (e.target.tagName === 'INPUT' && e.target.type !== 'checkbox') {
      const tr = e.target.closest('tr');
      if (tr && tr.draggable) {
        tr.draggable = false;
        this.undraggable = tr;
      }
    }
  }

  onRelease() {
    if (this.undraggable) {
      this.undraggable.draggable = this.list.movable;
      this.undraggable = null;
    }
  }

  onDragStart(e) {
    const list = this.list;
    const id = list.idOf(e.target);
    if (id === null || !list.movable) {
      e.preventDefault();
      return;
    }
    this.dragged = list.actedOn(id);
    e.dataTransfer.effectAllowed = 'move';
    e.dataTransfer.setData('text/plain', list.shown.get(id)[2]);
    for (const each of this.dragged) list.rows.get(each).tr.classList.add('dragged');
  }

  // Where a drop at the pointer would put the dragged rows: before or
  // after the row under it.
  dropPoint(e) {
    const id = this.list.idOf(e.target);
    if (id === null) return null;
    const tr = this.list.rows.get(id).tr;
    const box = tr.getBoundingClientRect();
    return { id, tr, after: e.clientY > box.top + box.height / 2 };
  }

  onDragOver(e) {
    if (!this.dragged) return;
    const point = this.dropPoint(e);
    if (!point) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'move';
    if (this.marked && (this.marked !== point.tr || this.markedAfter !== point.after)) {
      this.marked.classList.remove('drop-before', 'drop-after');
    }
    this.marked = point.tr;
    this.markedAfter = point.after;
    point.tr.classList.add(point.after ? 'drop-after' : 'drop-before');
  }

  onDragLeave(e) {
    if (this.marked && !this.list.body.contains(e.relatedTarget)) {
      this.marked.classList.remove('drop-before', 'drop-after');
      this.marked = null;
    }
  }

  onDrop(e) {
    if (!this.dragged) return;
    e.preventDefault();
    const point = this.dropPoint(e);
    const ids = this.dragged;
    this.onDragEnd();
    if (!point) return;
    // The place of the first dragged row: counted among the rows that
    // stay, up to where it is dropped.
    const moving = new Set(ids);
    let place = 1;
    for (const each of this.list.order) {
      if (each === point.id) {
        if (point.after && !moving.has(each)) place += 1;
        break;
      }
      if (!moving.has(each)) place += 1;
    }
    const first = this.list.order.indexOf(ids[0]) + 1;
    if (ids.length === 1 && place === first) return;
    this.list.move(ids, place, ids[0], 'place');
  }

  onDragEnd() {
    if (this.dragged) {
      for (const each of this.dragged) {
        const row = this.list.rows.get(each);
        if (row) row.tr.classList.remove('dragged');
      }
    }
    if (this.marked) this.marked.classList.remove('drop-before', 'drop-after');
    this.marked = null;
    this.dragged = null;
  }
}
