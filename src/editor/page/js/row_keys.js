// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard in a list's rows: Alt-Up and Alt-Down move the row (or the
// rows ticked with it) by one place; in "Platz" Enter moves to the place
// typed, in "Name" Enter renames; Escape, or leaving the field without
// Enter, shows the service's value again.
export class RowKeys {
  constructor(list, messages) {
    this.list = list;
    this.messages = messages;
    list.body.addEventListener('keydown', (e) => this.onKey(e));
    list.body.addEventListener('focusout', (e) => this.onLeave(e));
  }

  onKey(e) {
    const list = this.list;
    const id = list.idOf(e.target);
    if (id === null) return;
    const s = list.shown.get(id);
    if (e.altKey && (e.key === 'ArrowUp' || e.key === 'ArrowDown')) {
      e.preventDefault();
      if (!list.movable) return;
      const ids = list.actedOn(id);
      const first = list.order.indexOf(ids[0]) + 1;
      const place = first + (e.key === 'ArrowUp' ? -1 : 1);
      if (place < 1 || place + ids.length - 1 > list.order.length) return;
      const field = e.target.classList.contains('name') ? 'name' : e.target.classList.contains('pick') ? 'pick' : 'place';
      list.move(ids, place, id, field);
      return;
    }
    if (e.target.classList.contains('place')) {
      if (e.key === 'Enter') {
        e.preventDefault();
        const place = Number(e.target.value);
        if (!Number.isInteger(place) || place < 1 || place > list.order.length) {
          this.messages.error('Platz 1 bis ' + list.order.length + ' eingeben.');
          e.target.value = String(s[1]);
          return;
        }
        if (place === s[1] && !list.selection.has(id)) return;
        list.move(list.actedOn(id), place, id, 'place');
      } else if (e.key === 'Escape') {
        e.target.value = String(s[1]);
      }
    } else if (e.target.classList.contains('name')) {
      if (e.key === 'Enter') {
        e.preventDefault();
        if (e.target.value === s[2]) return;
        list.rename(id, e.target);
      } else if (e.key === 'Escape') {
        e.target.value = s[2];
      }
    }
  }

  onLeave(e) {
    const id = this.list.idOf(e.target);
    if (id === null) return;
    const s = this.list.shown.get(id);
    if (!s) return;
    if (e.target.classList.contains('place')) e.target.value = String(s[1]);
    else if (e.target.classList.contains('name')) e.target.value = s[2];
  }
}
