// SPDX-License-Identifier: GPL-3.0-or-later
// The ticked rows of one list, by service id, and the row ticked last (the
// anchor of a Shift range).
export class Selection {
  constructor() {
    this.ids = new Set();
    this.anchor = null;
  }

  has(id) {
    return this.ids.has(id);
  }

  get size() {
    return this.ids.size;
  }

  clear() {
    this.ids.clear();
  }

  forget(id) {
    this.ids.delete(id);
  }

  // Ticks or unticks `id`, or with `range` every row from the anchor to it
  // that `shown(id)` calls shown; `order` is the list's order.
  pick(id, on, range, order, shown) {
    if (range && this.anchor !== null && order.includes(this.anchor)) {
      const from = order.indexOf(this.anchor);
      const to = order.indexOf(id);
      const [lo, hi] = from < to ? [from, to] : [to, from];
      for (let i = lo; i <= hi; ++i) {
        if (shown(order[i])) this.set(order[i], on);
      }
    } else {
      this.set(id, on);
    }
    this.anchor = id;
  }

  set(id, on) {
    if (on) this.ids.add(id); else this.ids.delete(id);
  }

  // The services an action on a row acts on: the ticked ones when the row
  // is among them (in their order), else the row alone.
  actedOn(id, order) {
    if (!this.ids.has(id)) return [id];
    return order.filter((each) => this.ids.has(each));
  }
}
