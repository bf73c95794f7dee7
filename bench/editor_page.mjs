// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's page on a file of 2,000 services in headless Chromium,
// measured side by side with a static HTML table of the same rows (the same
// cells, fields and buttons, the page's own style sheet): from the start of
// the navigation to the end of the frame that shows the rows, in
// interleaved rounds; the median of the per-round ratios. Also the peak
// resident memory of `brovik edit` (VmHWM) after the rounds, a few changes
// and a save, and the answer time of one operation over HTTP.
//
//   node bench/editor_page.mjs BROVIK SOURCES_WRITER [ROUNDS]
//
// (bench/editor.sh passes the bench build's programs.) Targets: the ratio
// <= 2, the peak memory <= 16 MiB.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', 'browser', 'package.json'));
const { chromium } = require('playwright-core');

const [brovik, sources, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 15);
const work = mkdtempSync(join(tmpdir(), 'brovik-page-bench-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
if (spawnSync(sources, [work]).status !== 0) throw new Error('the source writer failed');
const file = 'otv.bin';

const editor = spawn(brovik, ['edit', file], { cwd: work, stdio: ['ignore', 'pipe', 'inherit'] });
const line = await new Promise((resolve) => editor.stdout.once('data', (d) => resolve(String(d))));
const url = line.match(/http\S+/)[0];
const token = url.slice(url.indexOf('t=') + 2);
const origin = url.slice(0, url.indexOf('/?'));

const browser = await chromium.launch({
  executablePath: process.env.BROVIK_CHROMIUM || 'chromium',
  args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });

// The static table: the rows the page shows, written as markup.
await page.goto(url);
await page.waitForFunction(() => performance.getEntriesByName('brovik-rows-shown').length > 0);
const css = await (await fetch(origin + '/app.css')).text();
const tables = await page.evaluate(() => Array.from(document.querySelectorAll('section.list')).map((section) => {
  const copy = section.cloneNode(true);
  const fields = section.querySelectorAll('input');
  copy.querySelectorAll('input').forEach((input, i) => input.setAttribute('value', fields[i].value));
  return copy.outerHTML;
}));
const staticFile = join(work, 'static.html');
writeFileSync(staticFile, '<!DOCTYPE html><html lang="de"><head><meta charset="utf-8"><style>' + css +
  '</style></head><body><main>' + tables.join('') + '</main><script>requestAnimationFrame(() => ' +
  'requestAnimationFrame(() => performance.mark("brovik-rows-shown")));</script></body></html>');
const rows = await page.evaluate(() => document.querySelectorAll('tbody tr').length);

async function shownAfter(target) {
  await page.goto(target);
  await page.waitForFunction(() => performance.getEntriesByName('brovik-rows-shown').length > 0);
  return page.evaluate(() => performance.getEntriesByName('brovik-rows-shown')[0].startTime);
}

const ratios = [];
const edit = [];
const plain = [];
for (let i = 0; i < rounds + 2; ++i) {
  const a = await shownAfter(url);
  const b = await shownAfter('file://' + staticFile);
  if (i < 2) continue;  // warming up
  edit.push(a);
  plain.push(b);
  ratios.push(a / b);
}
const median = (v) => v.slice().sort((x, y) => x - y)[Math.floor(v.length / 2)];

// Scrolling the TV table of 2,000 rows: the time between frames while it
// moves 60 px a frame, from top to bottom.
await page.goto(url);
await page.waitForFunction(() => performance.getEntriesByName('brovik-rows-shown').length > 0);
const frames = await page.evaluate(() => new Promise((resolve) => {
  const box = document.querySelector('section.list .scroll');
  const gaps = [];
  let last = performance.now();
  function step(now) {
    gaps.push(now - last);
    last = now;
    box.scrollTop += 60;
    if (box.scrollTop + box.clientHeight < box.scrollHeight && gaps.length < 600) requestAnimationFrame(step);
    else resolve(gaps.slice(2));
  }
  requestAnimationFrame(step);
}));
const p95 = frames.slice().sort((x, y) => x - y)[Math.floor(frames.length * 0.95)];

// One operation over HTTP: its answer time, the median of 41.
async function call(path, body) {
  const started = performance.now();
  const r = await fetch(origin + path, {
    method: body ? 'POST' : 'GET',
    headers: { 'X-Brovik-Token': token, 'Content-Type': 'application/json', Origin: origin },
    body: body ? JSON.stringify(body) : undefined,
  });
  const data = await r.json();
  return { ms: performance.now() - started, data };
}
let state = (await call('/api/state')).data;
const first = state.lists[0].order[0];
const times = [];
for (let i = 0; i < 41; ++i) {
  const r = await call('/api/op', { revision: state.revision, op: 'move', ids: [first], place: 1 + (i % 2) * 1000 });
  state = r.data.state;
  times.push(r.ms);
}
await call('/api/save', { revision: state.revision });
const status = readFileSync(`/proc/${editor.pid}/status`, 'utf8');
const peak = Number(status.match(/VmHWM:\s+(\d+) kB/)[1]);
await call('/api/quit', { revision: state.revision });
await browser.close();

console.log(`rows in the page: ${rows}`);
console.log(`first render, editor page: median ${median(edit).toFixed(1)} ms`);
console.log(`first render, static table: median ${median(plain).toFixed(1)} ms`);
console.log(`ratio (median of ${rounds} rounds): ${median(ratios).toFixed(2)} (target <= 2)`);
console.log(`scrolling 2,000 rows: ${frames.length} frames, median ${median(frames).toFixed(1)} ms apart, 95% within ${p95.toFixed(1)} ms`);
console.log(`one move over HTTP, request to parsed answer: median ${median(times).toFixed(2)} ms`);
console.log(`brovik edit peak resident memory: ${(peak / 1024).toFixed(1)} MiB (target <= 16)`);
