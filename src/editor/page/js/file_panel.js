// SPDX-License-Identifier: GPL-3.0-or-later
// The file: "Speichern", "Speichern unter", "Neu laden" when it changed on
// disk, a reference order from another file, "Beenden", and the verdict of
// `brovik check` (of the opened file, after a save of the file written).
import { base64 } from './text.js';

export class FilePanel {
  // `lists`: the page's lists, whose selection a reload clears; `reshow`:
  // shows the current snapshot again.
  constructor(page, calls, messages, lists, reshow) {
    const byId = (id) => page.getElementById(id);
    this.byId = byId;
    this.calls = calls;
    this.messages = messages;
    this.lists = lists;
    this.reshow = reshow;
    this.savedCheck = false;
    this.dirty = false;
    byId('save').addEventListener('click', () => this.save());
    byId('save-as').addEventListener('click', () => this.saveAs());
    byId('save-as-name').addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        this.saveAs();
      }
    });
    byId('reload').addEventListener('click', () => this.reload());
    byId('reference').addEventListener('click', () => this.applyReference());
    // The browser's own file field speaks the browser's language: a button
    // of the page's opens it, and the page says which file was chosen.
    byId('reference-choose').addEventListener('click', () => byId('reference-file').click());
    byId('reference-file').addEventListener('change', () => {
      const file = byId('reference-file').files[0];
      byId('reference-chosen').textContent = file ? file.name : 'keine gewählt';
    });
    byId('quit').addEventListener('click', () => this.quit(false));
    byId('quit-anyway').addEventListener('click', () => this.quit(true));
  }

  show(s) {
    this.dirty = s.dirty;
    if (!this.savedCheck) this.showCheck('Prüfung der Datei, wie sie geöffnet wurde (brovik check)', s.verdict, true);
    if (s.changedOnDisk) {
      this.showChangedOnDisk('Die Datei wurde auf der Platte geändert, seit sie geöffnet oder zuletzt gespeichert wurde.');
    } else {
      this.byId('changed-on-disk').hidden = true;
    }
    if (!s.dirty) this.byId('quit-unsaved').hidden = true;
  }

  showCheck(heading, lines, fine) {
    this.byId('check-heading').textContent = heading;
    this.byId('check-lines').textContent = (lines || []).join('\n');
    this.byId('check-lines').classList.toggle('alert', !fine);
    this.byId('check').hidden = !lines || lines.length === 0;
  }

  showChangedOnDisk(text) {
    this.byId('changed-on-disk-text').textContent = text +
      ' Neu laden verwirft die Änderungen hier; Speichern unter schreibt sie in eine neue Datei.';
    this.byId('changed-on-disk').hidden = false;
  }

  async save() {
    this.afterSave(await this.calls.change('/api/save', {}));
  }

  async saveAs() {
    const field = this.byId('save-as-name');
    const answer = await this.calls.change('/api/save-as', { name: field.value });
    this.afterSave(answer);
    if (answer && !answer.refused) field.value = '';
  }

  afterSave(answer) {
    if (!answer) return;
    if (answer.refused === 412) {
      this.showChangedOnDisk(answer.error);
      this.messages.error('');
      this.byId('save-as-name').focus();
      return;
    }
    if (answer.refused) return;
    this.byId('changed-on-disk').hidden = true;
    this.savedCheck = true;
    this.showCheck('Prüfung der gespeicherten Datei ' + answer.written + ' (brovik check)', answer.check, answer.checkFine);
    this.messages.status(answer.message + (answer.checkFine ? ' \u2013 brovik check: in Ordnung'
      : ' \u2013 brovik check: nicht in Ordnung (unten die Prüfung)'));
  }

  async reload() {
    const answer = await this.calls.change('/api/reload', {});
    if (answer && !answer.refused) {
      this.byId('changed-on-disk').hidden = true;
      this.savedCheck = false;
      for (const list of this.lists) list.selection.clear();
      this.reshow();
    }
  }

  async applyReference() {
    const file = this.byId('reference-file').files && this.byId('reference-file').files[0];
    if (!file) {
      this.messages.error('Erst eine Referenzdatei wählen.');
      this.byId('reference-choose').focus();
      return;
    }
    if (file.size > 700 * 1024) {
      this.messages.error('Die Referenzdatei ist zu groß (höchstens 700 KiB).');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    await this.calls.operation('reference', { name: file.name, data: base64(bytes) });
  }

  async quit(anyway) {
    if (this.dirty && !anyway) {
      this.byId('quit-unsaved').hidden = false;
      this.byId('quit-anyway').focus();
      return;
    }
    const answer = await this.calls.change('/api/quit', {});
    if (!answer || answer.refused) return;
    this.calls.end();
    for (const element of document.querySelectorAll('button, input, select')) element.disabled = true;
    this.byId('quit-unsaved').hidden = true;
    this.messages.status('Der Editor ist beendet. Dieses Fenster kann geschlossen werden.');
  }
}
