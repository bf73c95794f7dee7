// SPDX-License-Identifier: GPL-3.0-or-later
// The connection to the editor's server. Every call carries the run's
// token in its header. Calls that change something go one after another:
// each is sent with the revision that the answer to the one before it
// brought, and its answer (the new snapshot, or a refusal with the current
// one) goes to the page before the next is sent.
export class Connection {
  // `page`: revision() of the snapshot shown, show(snapshot), and
  // messages (status and error lines).
  constructor(token, page) {
    this.token = token;
    this.page = page;
    this.queue = Promise.resolve();
    this.ended = false;
  }

  async call(path, body) {
    const init = { headers: { 'X-Brovik-Token': this.token }, cache: 'no-store' };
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
  enqueue(work) {
    this.queue = this.queue.then(work, work);
    return this.queue;
  }

  // A change, sent with the revision the page shows. Resolves to the
  // answer's data (with `refused`: its status when it was refused), or
  // null when there is nothing to show: a stale revision (the file was
  // changed from another window) brings the current snapshot instead.
  change(path, body) {
    return this.enqueue(async () => {
      const revision = this.page.revision();
      if (revision === null || this.ended) return null;
      const answer = await this.call(path, Object.assign({ revision }, body));
      const data = answer.data || {};
      const messages = this.page.messages;
      if (answer.status === 200) {
        messages.error('');
        if (data.state) this.page.show(data.state);
        return data;
      }
      if (answer.status === 409) {
        messages.error(data.error || 'Die Liste wurde inzwischen geändert; neu geladen.');
        await this.refresh();
        return null;
      }
      if (data.state) this.page.show(data.state);
      messages.error(data.error || 'Abgelehnt (' + answer.status + ').');
      return Object.assign({ refused: answer.status }, data);
    });
  }

  operation(op, args) {
    return this.change('/api/op', Object.assign({ op }, args || {}));
  }

  // The whole snapshot, as the page's first call.
  async refresh() {
    const answer = await this.call('/api/state');
    if (answer.status === 200) this.page.show(answer.data);
    else this.page.messages.error(answer.data.error);
  }

  // After "Beenden": nothing more is sent.
  end() {
    this.ended = true;
  }
}
