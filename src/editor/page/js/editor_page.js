// SPDX-License-Identifier: GPL-3.0-or-later
// The whole page: each snapshot the server sends goes to every part of it
// (the head, the two lists, the filter, the file and conversion panels),
// and the field that had the focus keeps it.
import { Connection } from './connection.js';
import { ConvertPanel } from './convert_panel.js';
import { FilePanel } from './file_panel.js';
import { Header } from './header.js';
import { Messages } from './messages.js';
import { listenPageKeys } from './page_keys.js';
import { ServiceList } from './service_list.js';
import { Snapshot } from './snapshot.js';
import { fold } from './text.js';

export class EditorPage {
  constructor(page, token) {
    const byId = (id) => page.getElementById(id);
    this.page = page;
    this.snapshot = new Snapshot();
    this.messages = new Messages(byId('status'), byId('error'));
    this.calls = new Connection(token, {
      revision: () => this.snapshot.revision(),
      show: (s) => this.show(s),
      messages: this.messages,
    });
    this.header = new Header(page, this.calls);
    this.lists = new Map();
    for (const section of page.querySelectorAll('section.list')) {
      this.lists.set(section.dataset.list, new ServiceList(section, byId('list-parts'), this.calls, this.messages));
    }
    this.filterField = byId('filter');
    this.filterField.addEventListener('input', () => this.filter());
    this.files = new FilePanel(page, this.calls, this.messages, [...this.lists.values()],
      () => this.show(this.snapshot.current));
    this.conversions = new ConvertPanel(page, this.calls, this.messages);
    this.shownOnce = false;
    listenPageKeys(page, this.snapshot, this.calls);
    // Back to the page after a while: another window may have changed the file.
    page.addEventListener('visibilitychange', () => {
      if (page.visibilityState === 'visible' && !this.calls.ended) this.calls.enqueue(() => this.calls.refresh());
    });
  }

  start() {
    this.calls.enqueue(() => this.calls.refresh());
  }

  show(s) {
    const refocus = this.focusedField();
    const lists = this.snapshot.take(s);
    const editable = this.snapshot.editable();
    const movable = this.snapshot.movable();
    this.header.show(s, editable, movable);
    for (const list of lists) {
      const shown = this.lists.get(list.name);
      if (shown) shown.update(list.services, editable, movable, s.nameWidth);
    }
    for (const list of this.lists.values()) list.showValueLabels(s.valueLabels);
    this.filter();
    if (s.message) this.messages.status(s.message);
    this.files.show(s);
    this.conversions.show(s);
    if (!this.shownOnce) {
      this.shownOnce = true;
      // After the frame that shows the rows: a mark the page benchmark reads.
      requestAnimationFrame(() => requestAnimationFrame(() => performance.mark('brovik-rows-shown')));
    }
    if (refocus && !this.page.activeElement.closest('tbody tr')) {
      for (const list of this.lists.values()) {
        const field = list.field(refocus.id, refocus.field);
        if (field) field.focus();
      }
    }
  }

  // The row field that has the focus, which an update may take out of the
  // page: its service and its name.
  focusedField() {
    const focused = this.page.activeElement;
    if (!focused || !focused.closest) return null;
    const tr = focused.closest('tbody tr');
    return tr ? { id: Number(tr.dataset.id), field: focused.className.split(' ')[0] } : null;
  }

  filter() {
    const folded = fold(this.filterField.value.trim());
    for (const list of this.lists.values()) list.filter(folded);
  }
}
