// SPDX-License-Identifier: GPL-3.0-or-later
// The page in headless Chromium where it must hold against its content and
// its users: names are text (never markup, and no script but the page's
// own runs), a second tab's stale change is refused and the page shows the
// current state, a damaged file is read-only, and a file whose favourite
// lists may name places keeps them until the user unlocks them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { brovik, editorSession, sampleFolder } from './support.mjs';
import { readFileSync, writeFileSync } from 'node:fs';

const OTV = 'Beispiel_OTV.bin';
const row = (table, place, name) => table.getByRole('row', { name: `${place} ${name}`, exact: true });

const session = (t, file, folder = sampleFolder()) => editorSession(t, folder, file);

test('a name that holds markup is shown as text, and no script but the page\'s own runs', async (t) => {
  const s = await session(t, OTV);
  const page = await s.open();
  const tv = page.getByRole('table', { name: 'TV' });
  const markup = '<svg onload=alert(1)>';
  const first = await tv.locator('tbody tr').first().getAttribute('aria-label');
  const name = tv.locator('tbody tr').first().getByRole('textbox', { name: 'Name' });
  await name.fill(markup);
  await name.press('Enter');
  await row(tv, 1, markup).waitFor();
  await page.getByRole('button', { name: 'Speichern', exact: true }).click();
  await page.getByRole('heading', { name: /gespeicherten Datei/ }).waitFor();
  // The saved name read back from the file, in a fresh page.
  await page.reload();
  await row(tv, 1, markup).waitFor();
  assert.equal(await tv.locator('tbody tr').first().getByRole('textbox', { name: 'Name' }).inputValue(), markup);
  assert.equal(await page.locator('svg').count(), 0, 'no element made from the name');
  assert.notEqual(first, `1 ${markup}`);

  // The policy forbids inline script: one put into the page does not run.
  const csp = (await page.request.get(s.editor.url)).headers()['content-security-policy'];
  assert.match(csp, /script-src 'self'/);
  const ran = await page.evaluate(() => {
    const script = document.createElement('script');
    script.textContent = 'window.inlineRan = true;';
    document.body.appendChild(script);
    return window.inlineRan === true;
  });
  assert.equal(ran, false, 'an inline script ran');
  assert.ok(s.problems.some((p) => /Content Security Policy/.test(p)), 'the refusal is reported');
  assert.deepEqual(s.problems.filter((p) => !/Content Security Policy/.test(p)), []);
});

test('a change from a second tab makes the first one\'s change stale: refused, and the page shows the current state', async (t) => {
  const s = await session(t, OTV);
  const one = await s.open();
  const two = await s.open();
  const tvOne = one.getByRole('table', { name: 'TV' });
  const tvTwo = two.getByRole('table', { name: 'TV' });
  const names = await tvOne.locator('tbody tr').evaluateAll((rows) => rows.map((r) => r.querySelector('input[aria-label="Name"]').value));
  // Tab two deletes the first service.
  await row(tvTwo, 1, names[0]).getByRole('button', { name: 'Löschen' }).click();
  await row(tvTwo, 1, names[1]).waitFor();
  // Tab one still shows it and deletes the second: refused as stale.
  await row(tvOne, 2, names[1]).getByRole('button', { name: 'Löschen' }).click();
  await one.getByRole('alert').getByText(/inzwischen geändert/).waitFor();
  // ... and now shows what tab two did, with nothing of its own change.
  await row(tvOne, 1, names[1]).waitFor();
  assert.equal(await tvOne.locator('tbody tr').count(), names.length - 1);
  // Its next change goes through.
  await row(tvOne, 1, names[1]).getByRole('button', { name: 'Löschen' }).click();
  await row(tvOne, 1, names[2]).waitFor();
  assert.deepEqual(s.problems, []);
});

test('a damaged file opens read-only with its reason', async (t) => {
  const folder = sampleFolder();
  const bytes = readFileSync(folder.file(OTV));
  bytes[100000] ^= 0x01;
  writeFileSync(folder.file('Kaputt.bin'), bytes);
  assert.equal(brovik(folder.dir, ['check', '--kurz', 'Kaputt.bin']).status, 1);
  const s = await session(t, 'Kaputt.bin', folder);
  const page = await s.open();
  await page.getByRole('alert').getByText(/Nur lesen/).waitFor();
  const firstRow = page.getByRole('table', { name: 'TV' }).locator('tbody tr').first();
  assert.equal(await firstRow.getByRole('textbox', { name: 'Name' }).isEditable(), false);
  assert.equal(await firstRow.getByRole('button', { name: 'Löschen' }).isDisabled(), true);
  assert.equal(await page.getByRole('button', { name: 'Speichern', exact: true }).isDisabled(), true);
  assert.deepEqual(s.problems, []);
});

test('in a v7.1 image the places are locked until "Plätze ändern trotz Favoritenlisten"; renaming is not', async (t) => {
  const folder = sampleFolder();
  assert.equal(brovik(folder.dir, ['convert', '--nach', 'max71', OTV]).status, 0);
  const s = await session(t, 'MAX_71.bin', folder);
  const page = await s.open();
  const unlock = page.getByRole('button', { name: 'Plätze ändern trotz Favoritenlisten' });
  await unlock.waitFor();
  const firstRow = page.getByRole('table', { name: 'TV' }).locator('tbody tr').first();
  assert.equal(await firstRow.getByRole('button', { name: 'Löschen' }).isDisabled(), true);
  assert.equal(await firstRow.getByRole('spinbutton', { name: 'Platz' }).isEditable(), false);
  const name = firstRow.getByRole('textbox', { name: 'Name' });
  await name.fill('Neu benannt');
  await name.press('Enter');
  await page.getByRole('table', { name: 'TV' }).getByRole('row', { name: '1 Neu benannt', exact: true }).waitFor();
  await unlock.click();
  await unlock.waitFor({ state: 'hidden' });
  assert.equal(await firstRow.getByRole('button', { name: 'Löschen' }).isDisabled(), false);
  assert.deepEqual(s.problems, []);
});
