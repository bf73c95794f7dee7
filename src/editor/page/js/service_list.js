// SPDX-License-Identifier: GPL-3.0-or-later
// One list (TV or Radio) on the page: its section, its rows by service id
// and what each row shows. Every row is built once; an answer of the
// server updates only what changed in it (places, names, the order of the
// rows). The keyboard (row_keys.js) and dragging (drag.js) act on it.
import { arrange } from './arrange.js';
import { RowDrag } from './drag.js';
import { RowKeys } from './row_keys.js';
import { Row } from './rows.js';
import { Selection } from './selection.js';
import { fold } from './text.js';

export class ServiceList {
  // `parts`: the template of a list's section; `calls`: the connection
  // (connection.js); `messages`: the page's message lines.
  constructor(section, parts, calls, messages) {
    this.name = section.dataset.list;
    this.section = section;
    this.calls = calls;
    section.appendChild(parts.content.cloneNode(true));
    section.querySelector('.title').textContent = this.name;
    section.querySelector('.toolbar').setAttribute('aria-label', this.name + '-Liste');
    this.table = section.querySelector('table');
    this.table.setAttribute('aria-label', this.name);
    this.body = section.querySelector('tbody');
    this.count = section.querySelector('.count');
    this.selectedCount = section.querySelector('.selected-count');
    this.all = section.querySelector('.all');
    this.sort = section.querySelector('.sort');
    this.original = section.querySelector('.original');
    this.rows = new Map();   // id -> Row
    this.shown = new Map();  // id -> the service as its row shows it
    this.order = [];         // ids in their places
    this.selection = new Selection();
    this.movable = false;
    this.sort.addEventListener('click', () => calls.operation('sort', { list: this.name }));
    this.original.addEventListener('click', () => calls.operation('original', { list: this.name }));
    this.all.addEventListener('change', (e) => this.pickAll(e.target.checked));
    this.body.addEventListener('click', (e) => this.onClick(e));
    this.keys = new RowKeys(this, messages);
    this.drag = new RowDrag(this);
  }

  idOf(element) {
    const tr = element.closest('tr');
    return tr && tr.parentNode === this.body ? Number(tr.dataset.id) : null;
  }

  // The field (rows.js: rowFields) of a service's row, or null.
  field(id, name) {
    const row = this.rows.get(id);
    return row ? row.field(name) : null;
  }

  isShown(id) {
    return !this.rows.get(id).tr.hidden;
  }

  // The services of the list in their order: [id, place, name, type,
  // type text, value A, value B] each.
  update(services, editable, movable, nameWidth) {
    const wanted = new Set();
    for (const s of services) wanted.add(s[0]);
    for (const [id, row] of this.rows) {
      if (!wanted.has(id)) {
        row.tr.remove();
        this.rows.delete(id);
        this.shown.delete(id);
        this.selection.forget(id);
      }
    }
    let fresh = 0;
    const ordered = [];
    for (const s of services) {
      const id = s[0];
      let row = this.rows.get(id);
      if (!row) {
        row = new Row(id, this.name);
        this.rows.set(id, row);
        fresh += 1;
      }
      row.show(s, this.shown.get(id));
      this.shown.set(id, s);
      ordered.push(row.tr);
    }
    this.order = services.map((s) => s[0]);
    if (fresh === ordered.length) {
      // The first render: all rows at once.
      const all = document.createDocumentFragment();
      for (const tr of ordered) all.appendChild(tr);
      this.body.appendChild(all);
    } else {
      arrange(this.body, ordered);
    }
    this.setEditable(editable, movable, services.length, nameWidth);
    this.count.textContent = '(' + services.length + ')';
    this.showSelection();
  }

  setEditable(editable, movable, count, nameWidth) {
    this.movable = movable;
    const key = editable + ' ' + movable + ' ' + count + ' ' + nameWidth;
    if (this.editableKey === key) return;
    this.editableKey = key;
    for (const row of this.rows.values()) row.setEditable(editable, movable, count, nameWidth);
    this.sort.disabled = !movable;
    this.original.disabled = !movable;
  }

  // The column labels of the two values; a format without one hides it.
  showValueLabels([a, b]) {
    this.table.querySelector('th.value-a').textContent = a;
    this.table.querySelector('th.value-b').textContent = b;
    this.table.classList.toggle('no-value-a', !a);
    this.table.classList.toggle('no-value-b', !b);
  }

  showSelection() {
    for (const [id, row] of this.rows) row.showPicked(this.selection.has(id));
    const n = this.selection.size;
    this.selectedCount.textContent = n > 0 ? n + ' ausgewählt' : '';
    const visible = this.order.filter((id) => this.isShown(id));
    this.all.checked = visible.length > 0 && visible.every((id) => this.selection.has(id));
  }

  pickAll(on) {
    for (const id of this.order) {
      if (this.isShown(id)) this.selection.set(id, on);
    }
    this.showSelection();
  }

  actedOn(id) {
    return this.selection.actedOn(id, this.order);
  }

  onClick(e) {
    const id = this.idOf(e.target);
    if (id === null) return;
    if (e.target.classList.contains('pick')) {
      this.selection.pick(id, e.target.checked, e.shiftKey, this.order, (each) => this.isShown(each));
      this.showSelection();
    } else if (e.target.classList.contains('remove')) {
      this.calls.operation('remove', { ids: this.actedOn(id) }).then((answer) => {
        if (answer && !answer.refused) this.selection.clear();
        this.showSelection();
      });
    }
  }

  // Moves the services to `place`; then the focus goes to the field of
  // the service that was acted on.
  move(ids, place, focusId, focusField) {
    this.calls.operation('move', { ids, place }).then(() => {
      const field = this.field(focusId, focusField);
      if (field) {
        field.focus();
        field.scrollIntoView({ block: 'nearest' });
      }
    });
  }

  rename(id, field) {
    this.calls.operation('rename', { id, name: field.value }).then((answer) => {
      if (answer && answer.refused) field.focus();
    });
  }

  filter(folded) {
    for (const [id, row] of this.rows) {
      const hide = folded !== '' && !fold(this.shown.get(id)[2]).includes(folded);
      if (row.tr.hidden !== hide) row.tr.hidden = hide;
    }
    this.showSelection();
  }
}
