// SPDX-License-Identifier: GPL-3.0-or-later
// The server's snapshot and its deltas. A snapshot holds the order of each
// list as service ids and the services that differ from what the page was
// sent before (all of them in a full snapshot), each as
// [id, name, type, type text, value A, value B]; the page keeps the last
// of each service, so that a delta says everything.
export class Snapshot {
  constructor() {
    this.current = null;
    this.known = new Map();
  }

  revision() {
    return this.current ? this.current.revision : null;
  }

  editable() {
    return Boolean(this.current) && !this.current.readOnly;
  }

  movable() {
    return this.editable() && !this.current.placesLocked;
  }

  // Takes the server's snapshot; the services of each list in their
  // order, with their places: { name, services: [[id, place, name, type,
  // type text, value A, value B], ...] } each.
  take(s) {
    this.current = s;
    for (const service of s.services) this.known.set(service[0], service);
    const kept = new Map();
    const lists = s.lists.map((list) => ({
      name: list.name,
      services: list.order.map((id, i) => {
        const d = this.known.get(id);
        kept.set(id, d);
        return [id, i + 1, d[1], d[2], d[3], d[4], d[5]];
      }),
    }));
    // A service in no list is gone for good.
    this.known = kept;
    return lists;
  }
}
