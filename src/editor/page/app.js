// SPDX-License-Identifier: GPL-3.0-or-later
// The page of `brovik edit`: the services of the opened file in two tables
// (TV and Radio), changed through the server's calls. Every row is built
// once; an answer of the server updates only what changed in it (places,
// names, the order of the rows). Names are set as text, never as markup.
'use strict';

(() => {
  const token = new URLSearchParams(location.search).get('t') || '';
  const byId = (id) => document.getElementById(id);

  // The last snapshot the server sent, and the services it holds by id.
  let state = null;
  let known = new Map();
  // Calls go one after another: an operation is sent with the revision
  // the answer to the one before it brought.
  let queue = Promise.resolve();
  let quitting = false;
  let shownOnce = false;

  // ---- talking to the server ----

  async function call(path, body) {
    const init = { headers: { 'X-Brovik-Token': token }, cache: 'no-store' };
    if (body !== undefined) {
      init.method = 'POST';
      init.headers['Content-Type'] = 'application/json';
      init.body = JSON.stringify(body);
    }
    let response;
    try {
      response = await fetch(path, init);
    } catch (e) {
      return { status: 0, data: { error: 'Keine Verbindung zum Editor (ist brovik edit beendet?).' } };
    }
    let data = null;
    try {
      data = await response.json();
    } catch (e) {
      data = { error: 'Unerwartete Antwort des Editors (' + response.status + ').' };
    }
    return { status: response.status, data };
  }

  // Runs `work` after every call before it has been answered.
  function enqueue(work) {
    queue = queue.then(work, work);
    return queue;
  }

  function showError(text) {
    const p = byId('error');
    p.textContent = text || '';
    p.hidden = !text;
  }

  function showStatus(text) {
    byId('status').textContent = text || '';
  }

  // A change: sent with the revision the page shows. Answers with the new
  // snapshot, or a refusal that the page shows; a stale revision (the file
  // was changed from another window) brings the current snapshot.
  function change(path, body) {
    return enqueue(async () => {
      if (!state || quitting) return null;
      const answer = await call(path, Object.assign({ revision: state.revision }, body));
      const data = answer.data || {};
      if (answer.status === 200) {
        showError('');
        if (data.state) apply(data.state);
        return data;
      }
      if (answer.status === 409) {
        showError(data.error || 'Die Liste wurde inzwischen geändert; neu geladen.');
        await refresh();
        return null;
      }
      if (data.state) apply(data.state);
      showError(data.error || 'Abgelehnt (' + answer.status + ').');
      return Object.assign({ refused: answer.status }, data);
    });
  }

  async function refresh() {
    const answer = await call('/api/state');
    if (answer.status === 200) apply(answer.data);
    else showError(answer.data.error);
  }

  function operation(op, args) {
    return change('/api/op', Object.assign({ op }, args || {}));
  }

  // ---- the two lists ----

  const columns = { select: 0, place: 1, name: 2, type: 3, a: 4, b: 5, remove: 6 };

  // One row as every row starts; rows are copies of it.
  const prototypeRow = (() => {
    const tr = document.createElement('tr');
    tr.draggable = true;
    const cells = [];
    for (let i = 0; i < 7; ++i) {
      cells.push(document.createElement('td'));
      tr.appendChild(cells[i]);
    }
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.className = 'pick';
    box.setAttribute('aria-label', 'Auswählen');
    const grip = document.createElement('span');
    grip.className = 'grip';
    grip.title = 'Ziehen zum Verschieben';
    grip.textContent = '\u2261';
    cells[columns.select].append(grip, box);
    const place = document.createElement('input');
    place.type = 'number';
    place.className = 'place';
    place.min = '1';
    place.setAttribute('aria-label', 'Platz');
    cells[columns.place].appendChild(place);
    const name = document.createElement('input');
    name.type = 'text';
    name.className = 'name';
    name.spellcheck = false;
    name.autocomplete = 'off';
    name.setAttribute('aria-label', 'Name');
    cells[columns.name].appendChild(name);
    cells[columns.a].className = 'number';
    cells[columns.b].className = 'number';
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'remove';
    remove.textContent = 'Löschen';
    cells[columns.remove].appendChild(remove);
    return tr;
  })();

  // Per list: its section, its rows by service id and what each row shows.
  class ServiceList {
    constructor(section) {
      this.name = section.dataset.list;
      this.section = section;
      section.appendChild(byId('list-parts').content.cloneNode(true));
      section.querySelector('.title').textContent = this.name;
      section.querySelector('.toolbar').setAttribute('aria-label', this.name + '-Liste');
      section.querySelector('table').setAttribute('aria-label', this.name);
      this.body = section.querySelector('tbody');
      this.rows = new Map();   // id -> tr
      this.shown = new Map();  // id -> the service as the row shows it
      this.order = [];         // ids in their places
      this.selected = new Set();
      this.anchor = null;      // the last row picked, for Shift
      this.section.querySelector('.sort').addEventListener('click', () => operation('sort', { list: this.name }));
      this.section.querySelector('.original').addEventListener('click', () => operation('original', { list: this.name }));
      this.section.querySelector('.all').addEventListener('change', (e) => this.pickAll(e.target.checked));
      this.body.addEventListener('keydown', (e) => this.onKey(e));
      this.body.addEventListener('click', (e) => this.onClick(e));
      this.body.addEventListener('focusout', (e) => this.onLeave(e));
      this.body.addEventListener('mousedown', (e) => this.onPress(e));
      this.body.addEventListener('mouseup', () => this.onRelease());
      this.body.addEventListener('dragstart', (e) => this.onDragStart(e));
      this.body.addEventListener('dragover', (e) => this.onDragOver(e));
      this.body.addEventListener('dragleave', (e) => this.onDragLeave(e));
      this.body.addEventListener('drop', (e) => this.onDrop(e));
      this.body.addEventListener('dragend', () => this.onDragEnd());
    }

    idOf(element) {
      const tr = element.closest('tr');
      return tr && tr.parentNode === this.body ? Number(tr.dataset.id) : null;
    }

    field(id, className) {
      const tr = this.rows.get(id);
      return tr ? tr.querySelector('.' + className) : null;
    }

    // The services of the list in their order: [id, place, name, type,
    // type text, value A, value B] each.
    update(services, editable, movable) {
      const wanted = new Set();
      const fresh = [];
      for (const s of services) wanted.add(s[0]);
      for (const [id, tr] of this.rows) {
        if (!wanted.has(id)) {
          tr.remove();
          this.rows.delete(id);
          this.shown.delete(id);
          this.selected.delete(id);
        }
      }
      const ordered = [];
      for (const s of services) {
        const id = s[0];
        let tr = this.rows.get(id);
        if (!tr) {
          tr = prototypeRow.cloneNode(true);
          tr.dataset.id = String(id);
          this.rows.set(id, tr);
          fresh.push(tr);
        }
        this.show(tr, s, this.shown.get(id));
        this.shown.set(id, s);
        ordered.push(tr);
      }
      this.order = services.map((s) => s[0]);
      if (fresh.length === ordered.length) {
        // The first render: all rows at once.
        const all = document.createDocumentFragment();
        for (const tr of ordered) all.appendChild(tr);
        this.body.appendChild(all);
      } else {
        arrange(this.body, ordered);
      }
      this.setEditable(editable, movable, services.length);
      this.section.querySelector('.count').textContent = '(' + services.length + ')';
      this.showSelection();
    }

    // Writes into the row what differs from what it shows.
    show(tr, s, before) {
      const cells = tr.cells;
      const place = cells[columns.place].firstChild;
      const name = cells[columns.name].firstChild;
      if (!before || before[1] !== s[1]) place.value = String(s[1]);
      if (!before || before[2] !== s[2]) name.value = s[2];
      if (!before || before[1] !== s[1] || before[2] !== s[2]) tr.setAttribute('aria-label', s[1] + ' ' + s[2]);
      if (!before || before[4] !== s[4]) cells[columns.type].textContent = s[4];
      if (!before || before[5] !== s[5]) cells[columns.a].textContent = String(s[5]);
      if (!before || before[6] !== s[6]) cells[columns.b].textContent = String(s[6]);
    }

    setEditable(editable, movable, count) {
      const key = editable + ' ' + movable + ' ' + count + ' ' + state.nameWidth;
      if (this.editableKey === key) return;
      this.editableKey = key;
      for (const tr of this.rows.values()) {
        const cells = tr.cells;
        const place = cells[columns.place].firstChild;
        place.max = String(count);
        place.readOnly = !movable;
        const name = cells[columns.name].firstChild;
        name.maxLength = state.nameWidth;
        name.readOnly = !editable;
        cells[columns.remove].firstChild.disabled = !movable;
        tr.draggable = movable;
      }
      this.section.querySelector('.sort').disabled = !movable;
      this.section.querySelector('.original').disabled = !movable;
    }

    // ---- selection ----

    showSelection() {
      for (const [id, tr] of this.rows) {
        const on = this.selected.has(id);
        const box = tr.cells[columns.select].lastChild;
        if (box.checked !== on) box.checked = on;
        tr.classList.toggle('selected', on);
      }
      const n = this.selected.size;
      this.section.querySelector('.selected-count').textContent = n > 0 ? n + ' ausgewählt' : '';
      const all = this.section.querySelector('.all');
      const visible = this.order.filter((id) => !this.rows.get(id).hidden);
      all.checked = visible.length > 0 && visible.every((id) => this.selected.has(id));
    }

    pick(id, on, range) {
      if (range && this.anchor !== null && this.rows.has(this.anchor)) {
        const from = this.order.indexOf(this.anchor);
        const to = this.order.indexOf(id);
        const [lo, hi] = from < to ? [from, to] : [to, from];
        for (let i = lo; i <= hi; ++i) {
          const each = this.order[i];
          if (this.rows.get(each).hidden) continue;
          if (on) this.selected.add(each); else this.selected.delete(each);
        }
      } else if (on) {
        this.selected.add(id);
      } else {
        this.selected.delete(id);
      }
      this.anchor = id;
      this.showSelection();
    }

    pickAll(on) {
      for (const id of this.order) {
        if (this.rows.get(id).hidden) continue;
        if (on) this.selected.add(id); else this.selected.delete(id);
      }
      this.showSelection();
    }

    // The services an action on a row acts on: the selected ones when the
    // row is among them (in their order), else the row alone.
    actedOn(id) {
      if (!this.selected.has(id)) return [id];
      return this.order.filter((each) => this.selected.has(each));
    }

    // ---- actions ----

    onClick(e) {
      const id = this.idOf(e.target);
      if (id === null) return;
      if (e.target.classList.contains('pick')) {
        this.pick(id, e.target.checked, e.shiftKey);
      } else if (e.target.classList.contains('remove')) {
        const ids = this.actedOn(id);
        operation('remove', { ids }).then((answer) => {
          if (answer && !answer.refused) this.selected.clear();
          this.showSelection();
        });
      }
    }

    onKey(e) {
      const id = this.idOf(e.target);
      if (id === null) return;
      const s = this.shown.get(id);
      // Alt-Up and Alt-Down move the row (or the rows ticked with it) by one place.
      if (e.altKey && (e.key === 'ArrowUp' || e.key === 'ArrowDown')) {
        e.preventDefault();
        if (!this.movable()) return;
        const ids = this.actedOn(id);
        const first = this.order.indexOf(ids[0]) + 1;
        const place = first + (e.key === 'ArrowUp' ? -1 : 1);
        if (place < 1 || place + ids.length - 1 > this.order.length) return;
        const field = e.target.classList.contains('name') ? 'name' : e.target.classList.contains('pick') ? 'pick' : 'place';
        this.move(ids, place, id, field);
        return;
      }
      if (e.target.classList.contains('place')) {
        if (e.key === 'Enter') {
          e.preventDefault();
          const place = Number(e.target.value);
          if (!Number.isInteger(place) || place < 1 || place > this.order.length) {
            showError('Platz 1 bis ' + this.order.length + ' eingeben.');
            e.target.value = String(s[1]);
            return;
          }
          if (place === s[1] && !this.selected.has(id)) return;
          this.move(this.actedOn(id), place, id, 'place');
        } else if (e.key === 'Escape') {
          e.target.value = String(s[1]);
        }
      } else if (e.target.classList.contains('name')) {
        if (e.key === 'Enter') {
          e.preventDefault();
          if (e.target.value === s[2]) return;
          const field = e.target;
          operation('rename', { id, name: field.value }).then((answer) => {
            if (answer && answer.refused) field.focus();
          });
        } else if (e.key === 'Escape') {
          e.target.value = s[2];
        }
      }
    }

    // A field left without Enter shows the service's value again.
    onLeave(e) {
      const id = this.idOf(e.target);
      if (id === null) return;
      const s = this.shown.get(id);
      if (!s) return;
      if (e.target.classList.contains('place')) e.target.value = String(s[1]);
      else if (e.target.classList.contains('name')) e.target.value = s[2];
    }

    move(ids, place, focusId, focusField) {
      operation('move', { ids, place }).then(() => {
        const field = this.field(focusId, focusField);
        if (field) {
          field.focus();
          field.scrollIntoView({ block: 'nearest' });
        }
      });
    }

    // ---- dragging ----

    // A press in a field selects text there; it does not start a drag.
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
        this.undraggable.draggable = state ? this.movable() : false;
        this.undraggable = null;
      }
    }

    movable() {
      return !state.readOnly && !state.placesLocked;
    }

    onDragStart(e) {
      const id = this.idOf(e.target);
      if (id === null || !this.movable()) {
        e.preventDefault();
        return;
      }
      this.dragged = this.actedOn(id);
      e.dataTransfer.effectAllowed = 'move';
      e.dataTransfer.setData('text/plain', this.shown.get(id)[2]);
      for (const each of this.dragged) this.rows.get(each).classList.add('dragged');
    }

    // Where a drop at the pointer would put the dragged rows: before or
    // after the row under it.
    dropPoint(e) {
      const id = this.idOf(e.target);
      if (id === null) return null;
      const tr = this.rows.get(id);
      const box = tr.getBoundingClientRect();
      return { id, tr, after: e.clientY > box.top + box.height / 2 };
    }

    onDragOver(e) {
      if (!this.dragged) return;
      const point = this.dropPoint(e);
      if (!point) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'move';
      this.markDrop(point);
    }

    markDrop(point) {
      if (this.marked && (this.marked !== point.tr || this.markedAfter !== point.after)) {
        this.marked.classList.remove('drop-before', 'drop-after');
      }
      this.marked = point.tr;
      this.markedAfter = point.after;
      point.tr.classList.add(point.after ? 'drop-after' : 'drop-before');
    }

    onDragLeave(e) {
      if (this.marked && !this.body.contains(e.relatedTarget)) {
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
      for (const each of this.order) {
        if (each === point.id) {
          if (point.after && !moving.has(each)) place += 1;
          break;
        }
        if (!moving.has(each)) place += 1;
      }
      const first = this.order.indexOf(ids[0]) + 1;
      if (ids.length === 1 && place === first) return;
      this.move(ids, place, ids[0], 'place');
    }

    onDragEnd() {
      if (this.dragged) {
        for (const each of this.dragged) {
          const tr = this.rows.get(each);
          if (tr) tr.classList.remove('dragged');
        }
      }
      if (this.marked) this.marked.classList.remove('drop-before', 'drop-after');
      this.marked = null;
      this.dragged = null;
    }

    // ---- filter ----

    filter(folded) {
      for (const [id, tr] of this.rows) {
        const hide = folded !== '' && !fold(this.shown.get(id)[2]).includes(folded);
        if (tr.hidden !== hide) tr.hidden = hide;
      }
      this.showSelection();
    }
  }

  // Puts the rows of `body` into the order of `ordered` (all of them its
  // children or new), moving as few as it can: the rows that already stand
  // in the longest run of the right order stay where they are.
  function arrange(body, ordered) {
    const at = new Map();
    let i = 0;
    for (const tr of body.children) at.set(tr, i++);
    const staying = longestRising(ordered.map((tr) => (at.has(tr) ? at.get(tr) : -1)));
    let next = null;
    for (let k = ordered.length - 1; k >= 0; --k) {
      const tr = ordered[k];
      if (!staying[k]) body.insertBefore(tr, next);
      next = tr;
    }
  }

  // Marks a longest strictly rising run (not necessarily adjacent) of the
  // numbers that are not -1.
  function longestRising(numbers) {
    const tails = [];      // index into numbers of the smallest tail of each length
    const before = new Array(numbers.length).fill(-1);
    for (let k = 0; k < numbers.length; ++k) {
      const v = numbers[k];
      if (v < 0) continue;
      let lo = 0;
      let hi = tails.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (numbers[tails[mid]] < v) lo = mid + 1; else hi = mid;
      }
      if (lo > 0) before[k] = tails[lo - 1];
      tails[lo] = k;
    }
    const marks = new Array(numbers.length).fill(false);
    let k = tails.length > 0 ? tails[tails.length - 1] : -1;
    while (k >= 0) {
      marks[k] = true;
      k = before[k];
    }
    return marks;
  }

  // A name for comparing: lower case, accents left out ("Ä" is "a").
  function fold(text) {
    return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
  }

  const lists = {};
  for (const section of document.querySelectorAll('section.list')) {
    lists[section.dataset.list] = new ServiceList(section);
  }

  // ---- the whole page ----

  function apply(s) {
    // A field that the update takes out of the page gets its focus back.
    const focused = document.activeElement;
    let refocus = null;
    if (focused && focused.closest) {
      const tr = focused.closest('tbody tr');
      if (tr) refocus = { id: Number(tr.dataset.id), className: focused.className.split(' ')[0] };
    }
    state = s;
    byId('file-name').textContent = s.file;
    byId('dirty').hidden = !s.dirty;
    document.title = (s.dirty ? '* ' : '') + s.file + ' - Brovik-Editor';
    byId('facts').textContent = s.format + ', ' + s.size.toLocaleString('de-DE') + ' Bytes, Namen bis ' +
      s.nameWidth + ' Zeichen';
    const readOnly = byId('read-only');
    readOnly.textContent = s.readOnly ? 'Nur lesen: ' + s.readOnly : '';
    readOnly.hidden = !s.readOnly;
    byId('locked').hidden = !(s.placesLocked && !s.readOnly);
    byId('locked-why').textContent = s.placesLockedWhy || '';
    const editable = !s.readOnly;
    const movable = editable && !s.placesLocked;
    byId('undo').disabled = !s.canUndo;
    byId('redo').disabled = !s.canRedo;
    byId('save').disabled = !editable;
    byId('save-as').disabled = !editable;
    byId('save-as-name').disabled = !editable;
    byId('reference').disabled = !movable;
    byId('reference-file').disabled = !movable;
    byId('reference-choose').disabled = !movable;
    // The answer holds the order of each list as ids, and the services
    // that differ from what the page was sent before (all of them in a
    // full snapshot): [id, name, type, type text, value A, value B].
    for (const service of s.services) known.set(service[0], service);
    const inLists = new Map();
    for (const list of s.lists) {
      const services = list.order.map((id, i) => {
        const d = known.get(id);
        inLists.set(id, d);
        return [id, i + 1, d[1], d[2], d[3], d[4], d[5]];
      });
      const shown = lists[list.name];
      if (shown) shown.update(services, editable, movable);
    }
    known = inLists;
    for (const table of document.querySelectorAll('section.list table')) {
      const [a, b] = s.valueLabels;
      table.querySelector('th.value-a').textContent = a;
      table.querySelector('th.value-b').textContent = b;
      table.classList.toggle('no-value-a', !a);
      table.classList.toggle('no-value-b', !b);
    }
    applyFilter();
    if (s.message) showStatus(s.message);
    if (!savedCheck) showCheck('Prüfung der Datei, wie sie geöffnet wurde (brovik check)', s.verdict, true);
    showConversions(s);
    if (s.changedOnDisk) {
      showChangedOnDisk('Die Datei wurde auf der Platte geändert, seit sie geöffnet oder zuletzt gespeichert wurde.');
    } else {
      byId('changed-on-disk').hidden = true;
    }
    if (!s.dirty) byId('quit-unsaved').hidden = true;
    if (!shownOnce) {
      shownOnce = true;
      // After the frame that shows the rows: a mark the page benchmark reads.
      requestAnimationFrame(() => requestAnimationFrame(() => performance.mark('brovik-rows-shown')));
    }
    if (refocus && !document.activeElement.closest('tbody tr')) {
      for (const list of Object.values(lists)) {
        const field = list.field(refocus.id, refocus.className);
        if (field) field.focus();
      }
    }
  }

  function applyFilter() {
    const folded = fold(byId('filter').value.trim());
    for (const list of Object.values(lists)) list.filter(folded);
  }

  // ---- conversions ----

  function showConversions(s) {
    const section = byId('convert');
    const targets = s.conversions || [];
    section.hidden = s.dirty || targets.length === 0;
    const select = byId('target');
    const before = select.value;
    const key = JSON.stringify(targets);
    if (select.dataset.key !== key) {
      select.dataset.key = key;
      select.replaceChildren();
      for (const t of targets) {
        const option = document.createElement('option');
        option.value = t.target;
        option.textContent = t.file + ' (' + t.label + ')';
        select.appendChild(option);
      }
      if (targets.some((t) => t.target === before)) select.value = before;
    }
    describeTarget();
  }

  function chosenTarget() {
    const targets = (state && state.conversions) || [];
    return targets.find((t) => t.target === byId('target').value) || null;
  }

  function describeTarget() {
    const t = chosenTarget();
    const note = byId('target-note');
    if (!t) {
      note.textContent = '';
      return;
    }
    note.textContent = t.exists
      ? 'Ersetzt die vorhandene Datei ' + t.file + ' im Ordner von ' + state.file + '.'
      : 'Schreibt die neue Datei ' + t.file + ' in den Ordner von ' + state.file + '.';
  }

  async function convert() {
    const t = chosenTarget();
    if (!t) return;
    const log = byId('convert-log');
    byId('convert-run').disabled = true;
    showStatus((t.exists ? 'Ersetze ' : 'Schreibe ') + t.file + ' ...');
    const answer = await change('/api/convert', { target: t.target });
    byId('convert-run').disabled = false;
    if (!answer || answer.refused) return;
    log.textContent = answer.log;
    log.hidden = false;
    showStatus(answer.message);
  }

  // ---- the file ----

  async function save() {
    const answer = await change('/api/save', {});
    afterSave(answer);
  }

  async function saveAs() {
    const name = byId('save-as-name').value;
    const answer = await change('/api/save-as', { name });
    afterSave(answer);
    if (answer && !answer.refused) byId('save-as-name').value = '';
  }

  // The verdict of `brovik check`: of the opened file, or after a save of
  // the file written.
  let savedCheck = false;
  function showCheck(heading, lines, fine) {
    byId('check-heading').textContent = heading;
    byId('check-lines').textContent = (lines || []).join('\n');
    byId('check-lines').classList.toggle('alert', !fine);
    byId('check').hidden = !lines || lines.length === 0;
  }

  function showChangedOnDisk(text) {
    byId('changed-on-disk-text').textContent = text +
      ' Neu laden verwirft die Änderungen hier; Speichern unter schreibt sie in eine neue Datei.';
    byId('changed-on-disk').hidden = false;
  }

  function afterSave(answer) {
    const onDisk = byId('changed-on-disk');
    if (!answer) return;
    if (answer.refused === 412) {
      showChangedOnDisk(answer.error);
      showError('');
      byId('save-as-name').focus();
      return;
    }
    if (answer.refused) return;
    onDisk.hidden = true;
    savedCheck = true;
    showCheck('Prüfung der gespeicherten Datei ' + answer.written + ' (brovik check)', answer.check, answer.checkFine);
    showStatus(answer.message + (answer.checkFine ? ' \u2013 brovik check: in Ordnung'
      : ' \u2013 brovik check: nicht in Ordnung (unten die Prüfung)'));
  }

  async function reload() {
    const answer = await change('/api/reload', {});
    if (answer && !answer.refused) {
      byId('changed-on-disk').hidden = true;
      savedCheck = false;
      for (const list of Object.values(lists)) list.selected.clear();
      apply(state);
    }
  }

  async function applyReference() {
    const input = byId('reference-file');
    const file = input.files && input.files[0];
    if (!file) {
      showError('Erst eine Referenzdatei wählen.');
      byId('reference-choose').focus();
      return;
    }
    if (file.size > 700 * 1024) {
      showError('Die Referenzdatei ist zu groß (höchstens 700 KiB).');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    await operation('reference', { name: file.name, data: base64(bytes) });
  }

  function base64(bytes) {
    let text = '';
    const step = 0x8000;
    for (let i = 0; i < bytes.length; i += step) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + step));
    }
    return btoa(text);
  }

  async function quit(anyway) {
    if (state && state.dirty && !anyway) {
      byId('quit-unsaved').hidden = false;
      byId('quit-anyway').focus();
      return;
    }
    const answer = await change('/api/quit', {});
    if (!answer || answer.refused) return;
    quitting = true;
    for (const element of document.querySelectorAll('button, input, select')) element.disabled = true;
    byId('quit-unsaved').hidden = true;
    showStatus('Der Editor ist beendet. Dieses Fenster kann geschlossen werden.');
  }

  byId('undo').addEventListener('click', () => operation('undo'));
  byId('redo').addEventListener('click', () => operation('redo'));
  byId('save').addEventListener('click', save);
  byId('save-as').addEventListener('click', saveAs);
  byId('save-as-name').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      saveAs();
    }
  });
  byId('reload').addEventListener('click', reload);
  byId('reference').addEventListener('click', applyReference);
  // The browser's own file field speaks the browser's language: a button of
  // the page's opens it, and the page says which file was chosen.
  byId('reference-choose').addEventListener('click', () => byId('reference-file').click());
  byId('reference-file').addEventListener('change', () => {
    const file = byId('reference-file').files[0];
    byId('reference-chosen').textContent = file ? file.name : 'keine gewählt';
  });
  byId('unlock').addEventListener('click', () => operation('unlock'));
  byId('filter').addEventListener('input', applyFilter);
  byId('target').addEventListener('change', describeTarget);
  byId('convert-run').addEventListener('click', convert);
  byId('quit').addEventListener('click', () => quit(false));
  byId('quit-anyway').addEventListener('click', () => quit(true));

  // Ctrl-Z and Ctrl-Y (or Ctrl-Shift-Z) outside the text fields.
  document.addEventListener('keydown', (e) => {
    if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
    const t = e.target;
    if (t.tagName === 'INPUT' && t.type !== 'checkbox') return;
    const key = e.key.toLowerCase();
    if (key === 'z' && !e.shiftKey) {
      e.preventDefault();
      if (state && state.canUndo) operation('undo');
    } else if (key === 'y' || (key === 'z' && e.shiftKey)) {
      e.preventDefault();
      if (state && state.canRedo) operation('redo');
    }
  });

  // Back to the page after a while: another window may have changed the file.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && !quitting) enqueue(refresh);
  });

  enqueue(refresh);
})();
