// SPDX-License-Identifier: GPL-3.0-or-later
// "Umsetzen": the conversions `brovik convert` has for the file's format,
// offered while nothing is unsaved; the chosen one runs in the file's
// folder and the page shows its output.
export class ConvertPanel {
  constructor(page, calls, messages) {
    const byId = (id) => page.getElementById(id);
    this.section = byId('convert');
    this.select = byId('target');
    this.note = byId('target-note');
    this.run = byId('convert-run');
    this.log = byId('convert-log');
    this.calls = calls;
    this.messages = messages;
    this.snapshot = null;
    this.select.addEventListener('change', () => this.describe());
    this.run.addEventListener('click', () => this.convert());
  }

  show(s) {
    this.snapshot = s;
    const targets = s.conversions || [];
    this.section.hidden = s.dirty || targets.length === 0;
    const before = this.select.value;
    const key = JSON.stringify(targets);
    if (this.select.dataset.key !== key) {
      this.select.dataset.key = key;
      this.select.replaceChildren();
      for (const t of targets) {
        const option = document.createElement('option');
        option.value = t.target;
        option.textContent = t.file + ' (' + t.label + ')';
        this.select.appendChild(option);
      }
      if (targets.some((t) => t.target === before)) this.select.value = before;
    }
    this.describe();
  }

  chosen() {
    const targets = (this.snapshot && this.snapshot.conversions) || [];
    return targets.find((t) => t.target === this.select.value) || null;
  }

  describe() {
    const t = this.chosen();
    if (!t) {
      this.note.textContent = '';
      return;
    }
    const file = this.snapshot.file;
    this.note.textContent = t.exists
      ? 'Ersetzt die vorhandene Datei ' + t.file + ' im Ordner von ' + file + '.'
      : 'Schreibt die neue Datei ' + t.file + ' in den Ordner von ' + file + '.';
  }

  async convert() {
    const t = this.chosen();
    if (!t) return;
    this.run.disabled = true;
    this.messages.status((t.exists ? 'Ersetze ' : 'Schreibe ') + t.file + ' ...');
    const answer = await this.calls.change('/api/convert', { target: t.target });
    this.run.disabled = false;
    if (!answer || answer.refused) return;
    this.log.textContent = answer.log;
    this.log.hidden = false;
    this.messages.status(answer.message);
  }
}
