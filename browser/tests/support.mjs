// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests share: a fresh folder with the sample files, the
// built brovik (`brovik edit` in the background, the other commands to
// their end), Debian's Chromium through playwright-core, and the services
// of `brovik list --csv`.
import { spawn, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the browser tests through ctest (./test.sh)`);
  return value;
}

export const brovikBinary = () => setting('BROVIK');

// A fresh folder holding what the demo folder holds; removed by `done()`.
export function sampleFolder() {
  const dir = mkdtempSync(join(tmpdir(), 'brovik-browser-'));
  const made = spawnSync(setting('BROVIK_SAMPLES'), [setting('BROVIK_CHANNEL_TABLE'), dir, setting('BROVIK_DEFAULT_BIN')]);
  if (made.status !== 0) throw new Error(`brovik_samples failed: ${made.stderr}`);
  copyFileSync(setting('BROVIK_DEFAULT_BIN'), join(dir, 'Default.bin'));
  return { dir, file: (name) => join(dir, name), done: () => rmSync(dir, { recursive: true, force: true }) };
}

// Runs brovik to its end in `dir`; its output as UTF-8 text.
export function brovik(dir, args) {
  const r = spawnSync(brovikBinary(), args, { cwd: dir, env: { PATH: process.env.PATH, LC_ALL: 'C.UTF-8' } });
  return { status: r.status, stdout: String(r.stdout), stderr: String(r.stderr) };
}

// `brovik edit FILE` in `dir`, started and its address read from its first
// line. `ended` resolves to its exit status and output once it ends.
export async function startEditor(dir, file, extra = []) {
  const child = spawn(brovikBinary(), ['edit', ...extra, file], {
    cwd: dir,
    env: { PATH: process.env.PATH, LC_ALL: 'C.UTF-8' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  child.stdout.setEncoding('utf8');
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (d) => { err += d; });
  const ended = new Promise((resolve) => {
    child.on('exit', (code, signal) => resolve({ code, signal, out, err }));
  });
  const line = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('brovik edit printed no line in 10 s: ' + err)), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) {
        clearTimeout(timer);
        resolve(out.slice(0, out.indexOf('\n')));
      }
    });
    child.on('exit', () => reject(new Error('brovik edit ended at once: ' + err)));
  });
  const m = line.match(/^ {3}Brovik-Editor: (http:\/\/127\.0\.0\.1:(\d+)\/\?t=([0-9a-f]{32})) \(Strg-C beendet\)$/);
  if (!m) throw new Error('unexpected first line: ' + JSON.stringify(line));
  return { child, line, url: m[1], port: Number(m[2]), token: m[3], ended };
}

// The flags Chromium needs on this kind of machine (playwright passes
// --no-sandbox itself); no browser is downloaded.
export async function launchBrowser() {
  return chromium.launch({
    executablePath: setting('BROVIK_CHROMIUM'),
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--lang=de-DE'],
  });
}

// Notes as problems any dialog, any error of the page's script, any error
// or warning on its console (a CSP violation) and any file of the page that
// the server refused. The refusals of the page's calls (/api/) are part of
// its work (a stale revision, a refused name): the page shows them.
export function watchPage(page, problems) {
  page.on('dialog', (d) => { problems.push('dialog: ' + d.message()); d.dismiss(); });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    if ((m.type() === 'error' || m.type() === 'warning') && !m.text().startsWith('Failed to load resource:'))
      problems.push('console: ' + m.text());
  });
  page.on('response', (r) => {
    if (r.status() >= 400 && !new URL(r.url()).pathname.startsWith('/api/')) problems.push(`${r.status()} ${r.url()}`);
  });
}

// `brovik edit FILE` in the folder, a browser, and `open()` for a page on
// it (its first row shown); `problems` collects what watchPage notes. All
// of it ends with the test.
export async function editorSession(t, folder, file) {
  t.after(() => folder.done());
  const editor = await startEditor(folder.dir, file);
  t.after(() => editor.child.kill('SIGKILL'));
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const problems = [];
  const open = async () => {
    const page = await browser.newPage({ viewport: { width: 1400, height: 1000 }, locale: 'de-DE' });
    watchPage(page, problems);
    await page.goto(editor.url);
    await page.getByRole('table', { name: 'TV' }).locator('tbody tr').first().waitFor();
    return page;
  };
  return { folder, editor, browser, problems, open };
}

// One CSV line's fields (RFC 4180 quoting, as brovik list writes it).
export function csvFields(line) {
  const fields = [];
  let i = 0;
  while (i <= line.length) {
    if (line[i] === '"') {
      let value = '';
      i += 1;
      for (;;) {
        const q = line.indexOf('"', i);
        value += line.slice(i, q);
        i = q + 1;
        if (line[i] === '"') { value += '"'; i += 1; } else break;
      }
      fields.push(value);
      i += 1;
    } else {
      const comma = line.indexOf(',', i);
      const end = comma < 0 ? line.length : comma;
      fields.push(line.slice(i, end));
      i = end + 1;
    }
  }
  return fields;
}

// The services of a file as `brovik list --csv` shows them, by list:
// { TV: [{name, type, a, b}], Radio: [...] } in their order.
export function listedServices(dir, file) {
  const r = brovik(dir, ['list', '--csv', file]);
  if (r.status !== 0) throw new Error(`brovik list --csv ${file}: ${r.status} ${r.stderr}`);
  const lines = r.stdout.split('\n').filter((l) => l.startsWith('Service,'));
  const lists = { TV: [], Radio: [] };
  for (const line of lines) {
    const f = csvFields(line);
    // Art,Nr,Satellit,Satellitenname,Frequenz,Polarisation,Symbolrate,ONID,TSID,Liste,Typ,Name,Wert A,Wert B
    lists[f[9]].push({ name: f[11], type: Number(f[10]), a: Number(f[12]), b: Number(f[13]) });
  }
  return lists;
}

export const bytesOf = (path) => readFileSync(path);

// Where the screenshots go: the build's folder of the browser tests.
export function outputPath(name) {
  const dir = setting('BROVIK_OUTPUT');
  mkdirSync(dir, { recursive: true });
  return join(dir, name);
}
