// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's program as a server, on a file of 2,000 services: what its
// start and its connections cost, for one or more builds of it side by
// side (e.g. this one and one of another commit):
//   - start-up: from the start of the process to its line with the address
//     (the server listening), the median of interleaved rounds;
//   - peak resident memory (VmHWM) right after the start, and after a
//     session of calls over HTTP (the snapshot, 41 moves, a save);
//   - the page's answer (GET of the page, then of the snapshot, as the
//     browser asks for them) while 64 connections send their headers one
//     byte every 3 s: the median and the longest of the rounds (goal 1 s).
//     An answer that takes longer than 20 s is given as "> 20000".
//
//   node bench/editor_server.mjs SOURCES_WRITER EDITOR_PROGRAM [EDITOR_PROGRAM...] [--rounds N]
//
// (bench/editor.sh passes the bench build's programs.)
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const args = process.argv.slice(2);
const roundsAt = args.indexOf('--rounds');
const rounds = roundsAt >= 0 ? Number(args.splice(roundsAt, 2)[1]) : 21;
const [sources, ...programs] = args;
const work = mkdtempSync(join(tmpdir(), 'brovik-server-bench-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
if (spawnSync(sources, [work]).status !== 0) throw new Error('the source writer failed');
const file = 'otv.bin';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => v.slice().sort((x, y) => x - y)[Math.floor(v.length / 2)];

async function start(program) {
  const started = process.hrtime.bigint();
  const child = spawn(program, ['edit', file], { cwd: work, stdio: ['ignore', 'pipe', 'inherit'] });
  const line = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(out);
    });
    child.on('exit', () => reject(new Error(program + ' ended at once')));
  });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  const url = line.match(/http\S+/)[0];
  return { child, ms, url, token: url.slice(url.indexOf('t=') + 2), origin: url.slice(0, url.indexOf('/?')) };
}

const peak = (child) => Number(readFileSync(`/proc/${child.pid}/status`, 'utf8').match(/VmHWM:\s+(\d+) kB/)[1]) / 1024;

async function call(editor, path, body) {
  const r = await fetch(editor.origin + path, {
    method: body ? 'POST' : 'GET',
    headers: { 'X-Brovik-Token': editor.token, 'Content-Type': 'application/json', Origin: editor.origin },
    body: body ? JSON.stringify(body) : undefined,
  });
  return r.json();
}

async function end(editor) {
  const gone = new Promise((resolve) => editor.child.on('exit', resolve));
  editor.child.kill('SIGTERM');
  await gone;
}

// The page's two requests, with a limit: their time in ms.
async function pageAnswer(editor, limit) {
  const started = performance.now();
  const timer = sleep(limit).then(() => null);
  const both = (async () => {
    await (await fetch(editor.url, { headers: { Connection: 'close' } })).text();
    await call(editor, '/api/state');
    return performance.now() - started;
  })().catch(() => null);
  const ms = await Promise.race([both, timer]);
  return ms === null ? Infinity : ms;
}

// 64 connections that send "GET /api/state ..." one byte every 3 s, for
// `seconds`; the page asked at each second mark after the first.
async function underSlowClients(editor, seconds) {
  const port = Number(new URL(editor.origin).port);
  const request = `GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`;
  const sockets = [];
  for (let i = 0; i < 64; ++i) {
    const s = connect(port, '127.0.0.1');
    s.on('error', () => {});
    sockets.push(s);
  }
  let at = 0;
  const drip = setInterval(() => {
    for (const s of sockets) if (!s.destroyed) s.write(request.slice(at, at + 1));
    at += 1;
  }, 3000);
  for (const s of sockets) s.write(request.slice(0, 1));
  const times = [];
  const until = performance.now() + seconds * 1000;
  while (performance.now() < until) {
    await sleep(1000);
    times.push(await pageAnswer(editor, 20000));
  }
  clearInterval(drip);
  for (const s of sockets) s.destroy();
  return times;
}

const results = programs.map(() => ({ start: [], idle: 0, session: 0, slow: [] }));
for (let round = 0; round < rounds + 2; ++round) {
  for (const [i, program] of programs.entries()) {
    const editor = await start(program);
    if (round >= 2) results[i].start.push(editor.ms);  // two rounds to warm up
    if (round === 0) {
      await sleep(200);
      results[i].idle = peak(editor.child);
      let state = await call(editor, '/api/state');
      const first = state.lists[0].order[0];
      for (let k = 0; k < 41; ++k) {
        state = (await call(editor, '/api/op', { revision: state.revision, op: 'move', ids: [first], place: 1 + (k % 2) * 1000 })).state;
      }
      await call(editor, '/api/save', { revision: state.revision });
      results[i].session = peak(editor.child);
    }
    if (round === 1) results[i].slow = await underSlowClients(editor, 12);
    await end(editor);
  }
}

for (const [i, program] of programs.entries()) {
  const r = results[i];
  const shown = (ms) => (ms === Infinity ? '> 20000' : ms.toFixed(1));
  console.log(program);
  console.log(`  start-up to the address line: median ${median(r.start).toFixed(2)} ms of ${r.start.length}`);
  console.log(`  peak resident memory: ${r.idle.toFixed(1)} MiB after start-up, ${r.session.toFixed(1)} MiB after 41 moves and a save`);
  console.log(`  the page under 64 slow clients: median ${shown(median(r.slow))} ms, longest ${shown(Math.max(...r.slow))} ms of ${r.slow.length} (goal 1000)`);
}
