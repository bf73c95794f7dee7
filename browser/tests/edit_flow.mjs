// SPDX-License-Identifier: GPL-3.0-or-later
// One editing session on a sample file in the browser, as a user works:
// move by drag and by "Platz", rename, delete one and two selected, sort,
// undo, redo, save; then the saved file read back with brovik itself, and
// a conversion from the page compared with `brovik convert` of the saved
// file.
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { brovik, bytesOf, editorSession, listedServices, outputPath, sampleFolder } from './support.mjs';

// A name for sorting: case and accents folded ("Ä" with "A").
const fold = (name) => name.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
const byName = (list) => list.map((s, i) => [s, i])
  .sort(([a, i], [b, j]) => (fold(a.name) < fold(b.name) ? -1 : fold(a.name) > fold(b.name) ? 1 : i - j))
  .map(([s]) => s);

function moved(list, from, to) {
  const copy = list.slice();
  const [s] = copy.splice(from, 1);
  copy.splice(to, 0, s);
  return copy;
}

// The services a table shows, in its order: name, type and values.
async function shown(table) {
  return table.locator('tbody tr').evaluateAll((rows) => rows.map((tr) => ({
    name: tr.querySelector('input[aria-label="Name"]').value,
    type: Number(tr.cells[3].textContent.split(' ')[0]),
    a: Number(tr.cells[4].textContent),
    b: Number(tr.cells[5].textContent),
  })));
}

// A row by its place and name, as its accessible name holds them.
const row = (table, place, name) => table.getByRole('row', { name: `${place} ${name}`, exact: true });

async function expectShown(table, expected, what) {
  // The page updates after the server's answer.
  for (let tries = 0; tries < 50; ++tries) {
    const now = await shown(table);
    if (JSON.stringify(now) === JSON.stringify(expected)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.deepEqual(await shown(table), expected, what);
}

// `file`: the sample; `screenshot`: the name of the picture under build/.
export async function editSession(t, file, screenshot) {
  const folder = sampleFolder();
  const opened = bytesOf(folder.file(file));
  const before = listedServices(folder.dir, file);
  assert.ok(before.TV.length >= 24 && before.Radio.length >= 8, 'the sample has services in both lists');

  const { editor, problems, open } = await editorSession(t, folder, file);
  const page = await open();

  const tv = page.getByRole('table', { name: 'TV' });
  const radio = page.getByRole('table', { name: 'Radio' });
  let tvNow = before.TV;
  let radioNow = before.Radio;
  await expectShown(tv, tvNow, 'the TV list as brovik list shows it');
  await expectShown(radio, radioNow, 'the radio list as brovik list shows it');
  assert.equal(await row(tv, 1, tvNow[0].name).count(), 1, 'rows are named by place and name');

  // Drag the fifth TV service above the first.
  await row(tv, 5, tvNow[4].name).getByTitle('Ziehen zum Verschieben')
    .dragTo(row(tv, 1, tvNow[0].name), { targetPosition: { x: 20, y: 2 } });
  tvNow = moved(tvNow, 4, 0);
  await expectShown(tv, tvNow, 'after the drag');

  // The tenth to place 3 by its field "Platz".
  const place = row(tv, 10, tvNow[9].name).getByRole('spinbutton', { name: 'Platz' });
  await place.fill('3');
  await place.press('Enter');
  tvNow = moved(tvNow, 9, 2);
  await expectShown(tv, tvNow, 'after "Platz" 3');
  // The field keeps the focus where the service went.
  assert.equal(await row(tv, 3, tvNow[2].name).getByRole('spinbutton', { name: 'Platz' })
    .evaluate((e) => e === document.activeElement), true);

  // Rename the second.
  const name = row(tv, 2, tvNow[1].name).getByRole('textbox', { name: 'Name' });
  await name.fill('Umbenannt Zwei');
  await name.press('Enter');
  tvNow = tvNow.map((s, i) => (i === 1 ? { ...s, name: 'Umbenannt Zwei' } : s));
  await expectShown(tv, tvNow, 'after the rename');

  // Delete the third radio service, then two TV services selected at once.
  await row(radio, 3, radioNow[2].name).getByRole('button', { name: 'Löschen' }).click();
  radioNow = radioNow.filter((_, i) => i !== 2);
  await expectShown(radio, radioNow, 'after deleting radio 3');
  await row(tv, 20, tvNow[19].name).getByRole('checkbox', { name: 'Auswählen' }).check();
  await row(tv, 22, tvNow[21].name).getByRole('checkbox', { name: 'Auswählen' }).check();
  await row(tv, 22, tvNow[21].name).getByRole('button', { name: 'Löschen' }).click();
  tvNow = tvNow.filter((_, i) => i !== 19 && i !== 21);
  await expectShown(tv, tvNow, 'after deleting TV 20 and 22 together');

  // Sort the radio list, undo, redo.
  const radioRegion = page.getByRole('region', { name: 'Radio' });
  await radioRegion.getByRole('button', { name: 'Nach Name sortieren' }).click();
  const unsorted = radioNow;
  radioNow = byName(radioNow);
  assert.notDeepEqual(radioNow, unsorted, 'sorting changes the sample radio list');
  await expectShown(radio, radioNow, 'after sorting by name');
  await page.getByRole('button', { name: 'Rückgängig' }).click();
  await expectShown(radio, unsorted, 'after undo');
  await expectShown(tv, tvNow, 'undo of the sort leaves the TV list');
  await page.getByRole('button', { name: 'Wiederholen' }).click();
  await expectShown(radio, radioNow, 'after redo');

  // Save: the page shows the verdict of brovik check on the written file.
  await page.getByRole('button', { name: 'Speichern', exact: true }).click();
  const verdict = page.getByRole('region', { name: 'Prüfung' });
  await verdict.getByRole('heading', { name: /gespeicherten Datei/ }).waitFor();
  assert.match(await verdict.textContent(), /in Ordnung/);
  await page.screenshot({ path: outputPath(screenshot) });

  const saved = listedServices(folder.dir, file);
  assert.deepEqual(saved.TV, tvNow, 'brovik list --csv of the saved file: the TV list');
  assert.deepEqual(saved.Radio, radioNow, 'brovik list --csv of the saved file: the radio list');
  assert.equal(brovik(folder.dir, ['check', file]).status, 0, 'brovik check of the saved file');
  assert.deepEqual(bytesOf(folder.file(file + '.bak')), opened, 'the .bak holds the opened file');

  // A conversion from the page, to a target the folder does not hold yet.
  const convert = page.getByRole('region', { name: 'Umsetzen' });
  await convert.waitFor();
  const targets = await convert.getByRole('combobox', { name: 'Ziel' }).evaluate((select) =>
    Array.from(select.options).map((o) => o.value));
  assert.ok(targets.length > 0, 'the page offers the conversions of the format');
  const target = targets[0];
  await convert.getByRole('combobox', { name: 'Ziel' }).selectOption(target);
  const note = await convert.getByText(/Schreibt die neue Datei|Ersetzt die vorhandene Datei/).textContent();
  const written = note.match(/Datei (\S+)/)[1];
  await convert.getByRole('button', { name: 'Umsetzen' }).click();
  const log = page.locator('#convert-log');
  await log.waitFor();
  assert.match(await log.textContent(), / {8}end/);
  await page.getByRole('status').getByText(/Umgesetzt/).waitFor();

  // brovik convert of the saved file, in a folder of its own.
  const other = sampleFolder();
  t.after(() => other.done());
  copyFileSync(folder.file(file), other.file('Gespeichert.bin'));
  const converted = brovik(other.dir, ['convert', '--nach', target, 'Gespeichert.bin']);
  assert.equal(converted.status, 0, converted.stdout + converted.stderr);
  assert.deepEqual(bytesOf(folder.file(written)), bytesOf(other.file(written)), `${written} from the page and from brovik convert`);

  await page.getByRole('button', { name: 'Beenden' }).click();
  const end = await editor.ended;
  assert.equal(end.code, 0, end.err);
  assert.equal(end.err, '');
  assert.deepEqual(problems, []);
}
