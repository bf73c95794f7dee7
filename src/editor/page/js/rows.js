// SPDX-License-Identifier: GPL-3.0-or-later
// One row of a list: its element and its parts by name. Every row is a
// copy of one prototype; what it shows is written only where it differs
// from what it showed. The row's accessible name is its place and name;
// its controls keep their labels ("Auswählen", "Platz", "Löschen") and are
// described by the service's name, so that a screen reader says which
// service a control acts on.
const prototypeRow = (() => {
  const tr = document.createElement('tr');
  tr.draggable = true;
  for (const part of ['select', 'place', 'name', 'type', 'value-a', 'value-b', 'remove']) {
    const td = document.createElement('td');
    td.className = part;
    tr.appendChild(td);
  }
  const [select, place, name, , a, b, remove] = tr.cells;
  const grip = document.createElement('span');
  grip.className = 'grip';
  grip.title = 'Ziehen zum Verschieben';
  grip.textContent = '\u2261';
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.className = 'pick';
  box.setAttribute('aria-label', 'Auswählen');
  select.append(grip, box);
  const placeField = document.createElement('input');
  placeField.type = 'number';
  placeField.className = 'place';
  placeField.min = '1';
  placeField.setAttribute('aria-label', 'Platz');
  place.appendChild(placeField);
  const nameField = document.createElement('input');
  nameField.type = 'text';
  nameField.className = 'name';
  nameField.spellcheck = false;
  nameField.autocomplete = 'off';
  nameField.setAttribute('aria-label', 'Name');
  name.appendChild(nameField);
  a.classList.add('number');
  b.classList.add('number');
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'remove';
  button.textContent = 'Löschen';
  remove.appendChild(button);
  return tr;
})();

// The fields a row's focus can be in, by the class names of their elements.
export const rowFields = ['pick', 'place', 'name', 'remove'];

export class Row {
  // A new row for the service `id`, not yet in the document; `prefix`
  // keeps the ids of the two lists' rows apart.
  constructor(id, prefix) {
    const tr = prototypeRow.cloneNode(true);
    tr.dataset.id = String(id);
    const [select, place, name, type, a, b, remove] = tr.cells;
    this.tr = tr;
    this.grip = select.firstChild;
    this.pick = select.lastChild;
    this.place = place.firstChild;
    this.name = name.firstChild;
    this.type = type;
    this.a = a;
    this.b = b;
    this.remove = remove.firstChild;
    this.name.id = prefix + '-' + id + '-name';
    for (const control of [this.pick, this.place, this.remove]) control.setAttribute('aria-describedby', this.name.id);
  }

  // The field of that name (one of rowFields).
  field(name) {
    return rowFields.includes(name) ? this[name] : null;
  }

  // Writes what differs from `before`, the service as the row shows it
  // (none for a new row): [id, place, name, type, type text, A, B].
  show(s, before) {
    if (!before || before[1] !== s[1]) this.place.value = String(s[1]);
    if (!before || before[2] !== s[2]) this.name.value = s[2];
    if (!before || before[1] !== s[1] || before[2] !== s[2]) this.tr.setAttribute('aria-label', s[1] + ' ' + s[2]);
    if (!before || before[4] !== s[4]) this.type.textContent = s[4];
    if (!before || before[5] !== s[5]) this.a.textContent = String(s[5]);
    if (!before || before[6] !== s[6]) this.b.textContent = String(s[6]);
  }

  setEditable(editable, movable, count, nameWidth) {
    this.place.max = String(count);
    this.place.readOnly = !movable;
    this.name.maxLength = nameWidth;
    this.name.readOnly = !editable;
    this.remove.disabled = !movable;
    this.tr.draggable = movable;
  }

  showPicked(on) {
    if (this.pick.checked !== on) this.pick.checked = on;
    this.tr.classList.toggle('selected', on);
  }
}
