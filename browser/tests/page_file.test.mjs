// SPDX-License-Identifier: GPL-3.0-or-later
// The page in headless Chromium around the file: a file changed on disk is
// not overwritten (the page offers "Neu laden" and "Speichern unter", and
// "Speichern unter" refuses names outside the folder, existing files and
// Brovik's own temporary files), a reference order from a CSV, the filter,
// the keyboard's undo, and "Beenden" with changes not saved.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { copyFileSync, readFileSync, renameSync } from 'node:fs';
import { brovik, editorSession, listedServices, sampleFolder } from './support.mjs';

const OTV = 'Beispiel_OTV.bin';
const row = (table, place, name) => table.getByRole('row', { name: `${place} ${name}`, exact: true });
const namesOf = (table) => table.locator('tbody tr')
  .evaluateAll((rows) => rows.map((r) => r.querySelector('input[aria-label="Name"]').value));
const visibleNamesOf = (table) => table.locator('tbody tr:not([hidden])')
  .evaluateAll((rows) => rows.map((r) => r.querySelector('input[aria-label="Name"]').value));

async function session(t) {
  const s = await editorSession(t, sampleFolder(), OTV);
  const page = await s.open();
  const tv = page.getByRole('table', { name: 'TV' });
  return { ...s, page, tv, names: await namesOf(tv) };
}

test('a file changed on disk is not overwritten; "Speichern unter" takes only a new name in the folder; "Neu laden" reads it', async (t) => {
  const { folder, page, problems, tv, names } = await session(t);
  const opened = readFileSync(folder.file(OTV));
  await row(tv, 1, names[0]).getByRole('button', { name: 'Löschen' }).click();
  await row(tv, 1, names[1]).waitFor();
  // Another program puts a new file in its place.
  copyFileSync(folder.file(OTV), folder.file('anders.tmp'));
  renameSync(folder.file('anders.tmp'), folder.file(OTV));
  await page.getByRole('button', { name: 'Speichern', exact: true }).click();
  await page.getByRole('button', { name: 'Neu laden' }).waitFor();
  assert.deepEqual(readFileSync(folder.file(OTV)), opened, 'the changed file stays');

  const field = page.getByLabel('Dateiname');
  const saveAs = page.getByRole('button', { name: 'Speichern unter' });
  for (const refused of ['../x.bin', 'Unter/x.bin', 'Beispiel_PID.bin', 'tmp.bin', 'bin.tmp']) {
    await field.fill(refused);
    await saveAs.click();
    await page.locator('#error').filter({ hasText: /./ }).waitFor();
    assert.notEqual(await page.locator('#error').textContent(), '', refused);
    await page.evaluate(() => { document.getElementById('error').textContent = ''; });
  }
  assert.equal(readFileSync(folder.file('Beispiel_PID.bin')).length, 112042);
  await field.fill('Neu.bin');
  await saveAs.click();
  await page.getByRole('heading', { name: /gespeicherten Datei Neu\.bin/ }).waitFor();
  assert.deepEqual(listedServices(folder.dir, 'Neu.bin').TV.map((s) => s.name), names.slice(1));
  assert.equal(brovik(folder.dir, ['check', 'Neu.bin']).status, 0);

  // Changed on disk again (now Neu.bin): "Neu laden" shows what is there.
  await row(tv, 1, names[1]).getByRole('button', { name: 'Löschen' }).click();
  await row(tv, 1, names[2]).waitFor();
  copyFileSync(folder.file(OTV), folder.file('anders.tmp'));
  renameSync(folder.file('anders.tmp'), folder.file('Neu.bin'));
  await page.getByRole('button', { name: 'Speichern', exact: true }).click();
  await page.getByRole('button', { name: 'Neu laden' }).click();
  await row(tv, 1, names[0]).waitFor();
  assert.deepEqual(await namesOf(tv), names);
  assert.deepEqual(problems, []);
});

test('a reference order from a CSV, Ctrl-Z, Alt-Down, the filter, and "Beenden" with changes not saved', async (t) => {
  const { folder, editor, page, problems, tv, names } = await session(t);
  // The CSV of brovik list with the TV services in reverse order.
  const csv = brovik(folder.dir, ['list', '--csv', OTV]).stdout.split('\n');
  const tvLines = csv.filter((l) => l.startsWith('Service,') && l.includes(',TV,'));
  const others = csv.filter((l) => !tvLines.includes(l));
  const reversed = [...others.slice(0, others.findIndex((l) => l.startsWith('Service,'))), ...tvLines.reverse()].join('\n');
  await page.getByLabel('Referenzdatei').setInputFiles({ name: 'umgekehrt.csv', mimeType: 'text/csv', buffer: Buffer.from(reversed) });
  await page.getByText('umgekehrt.csv').waitFor();
  await page.getByRole('button', { name: 'Referenz anwenden' }).click();
  await page.getByRole('status').getByText(/zugeordnet/).waitFor();
  assert.deepEqual(await namesOf(tv), names.slice().reverse());

  // Ctrl-Z outside the fields undoes it.
  await page.getByRole('heading', { name: /Brovik-Editor/ }).click();
  await page.keyboard.press('Control+z');
  await row(tv, 1, names[0]).waitFor();
  assert.deepEqual(await namesOf(tv), names);

  // Alt-Down in a row's field moves it one place down, and the field keeps the focus.
  await row(tv, 1, names[0]).getByRole('textbox', { name: 'Name' }).press('Alt+ArrowDown');
  await row(tv, 2, names[0]).waitFor();
  assert.deepEqual((await namesOf(tv)).slice(0, 2), [names[1], names[0]]);
  assert.equal(await row(tv, 2, names[0]).getByRole('textbox', { name: 'Name' }).evaluate((e) => e === document.activeElement), true);
  await page.getByRole('button', { name: 'Rückgängig' }).click();
  await row(tv, 1, names[0]).waitFor();

  // The filter shows the rows whose name holds the text, case folded.
  await page.getByLabel('Filter').fill('rai');
  const shown = await visibleNamesOf(tv);
  assert.ok(shown.length > 0);
  assert.deepEqual(shown, names.filter((n) => n.toLowerCase().includes('rai')));
  await page.getByLabel('Filter').fill('');
  assert.equal((await visibleNamesOf(tv)).length, names.length);

  // A change not saved: "Beenden" asks on the page, then ends with 0.
  await row(tv, 1, names[0]).getByRole('button', { name: 'Löschen' }).click();
  await row(tv, 1, names[1]).waitFor();
  await page.getByRole('button', { name: 'Beenden' }).click();
  await page.getByRole('button', { name: 'Ohne Speichern beenden' }).click();
  const end = await editor.ended;
  assert.equal(end.code, 0);
  assert.match(end.err, /Änderungen nicht gespeichert/);
  assert.equal(readFileSync(folder.file(OTV)).length, 115420);
  assert.deepEqual(listedServices(folder.dir, OTV).TV.map((s) => s.name), names, 'the file is as it was');
  assert.deepEqual(problems.filter((p) => !/Failed to fetch|ERR_CONNECTION/.test(p)), []);
});
