// SPDX-License-Identifier: GPL-3.0-or-later
// Puts the rows of `body` into the order of `ordered` (all of them its
// children or new), moving as few as it can: the rows that already stand
// in the longest run of the right order stay where they are.
export function arrange(body, ordered) {
  const at = new Map();
  let i = 0;
  for (const tr of body.children) at.set(tr, i++);
  const staying = longestRising(ordered.map((tr) => (at.has(tr) ? at.get(tr) : -1)));
  let next = null;
  for (let k = ordered.length - 1; k >= 0; --k) {
    const tr = ordered[k];
    if (!staying[k]) body.insertBefore(tr, next);
    next = tr;
  }
}

// Marks a longest strictly rising run (not necessarily adjacent) of the
// numbers that are not -1.
function longestRising(numbers) {
  const tails = [];  // index into numbers of the smallest tail of each length
  const before = new Array(numbers.length).fill(-1);
  for (let k = 0; k < numbers.length; ++k) {
    const v = numbers[k];
    if (v < 0) continue;
    let lo = 0;
    let hi = tails.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (numbers[tails[mid]] < v) lo = mid + 1; else hi = mid;
    }
    if (lo > 0) before[k] = tails[lo - 1];
    tails[lo] = k;
  }
  const marks = new Array(numbers.length).fill(false);
  let k = tails.length > 0 ? tails[tails.length - 1] : -1;
  while (k >= 0) {
    marks[k] = true;
    k = before[k];
  }
  return marks;
}
