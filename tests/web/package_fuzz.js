#!/usr/bin/env node
// The page's package reader (hoverpad-zip.js) on the package fuzz target's
// seeds and on mutants of them (bytes flipped, set to edge values, cut,
// put in; a fixed seed, so a failure comes back): a seed is taken or refused
// as the game's own reader does, and every mutant is either refused with an
// Error that says why, or taken as a package that keeps the rules (plain
// names of its track, each at most the file limit, a track). Any other
// outcome (a RangeError of a read past the end, a hang) is a fault.
// usage: package_fuzz.js ZIP_JS CORPUS_DIR [MUTANTS]
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [zipJs, corpus, count] = process.argv.slice(2);
if (!corpus) {
  console.error('usage: package_fuzz.js ZIP_JS CORPUS_DIR [MUTANTS]');
  process.exit(2);
}
const hoverpadZip = vm.runInThisContext(`${fs.readFileSync(zipJs, 'utf8')}\nhoverpadZip`, { filename: zipJs });
// The seeds the game's reader takes (fuzz/make_package_seeds.py); it refuses the others.
const taken = new Set(['good', 'good-all', 'stored', 'big-zeros']);

let failures = 0;
const fail = (what) => {
  console.log(`FAIL: ${what}`);
  ++failures;
};

// A package taken must keep the rules the reader promises.
function broken(files) {
  if (!files.track) return 'no track';
  let total = 0;
  for (const [name, data] of Object.entries(files)) {
    if (!name || /[/\\\x00-\x1f\x7f]/.test(name) || name === '.' || name === '..') return `the name '${name}'`;
    if (!(data instanceof Uint8Array)) return `'${name}' is not bytes`;
    if (data.length > hoverpadZip.limits.file) return `'${name}' is ${data.length} bytes`;
    total += data.length;
  }
  return total > hoverpadZip.limits.total ? `${total} bytes in all` : '';
}

// What the reader made of bytes: 'taken', 'refused', or what went wrong.
async function verdict(bytes) {
  let files;
  try {
    files = await Promise.race([
      hoverpadZip.readPackage(bytes),
      new Promise((_, reject) => setTimeout(() => reject(new Error('HUNG')), 5000).unref()),
    ]);
  } catch (e) {
    if (e && e.message === 'HUNG') return 'hung';
    if (!(e instanceof Error) || e.constructor !== Error || !e.message) return `threw ${e && e.stack || e}`;
    return 'refused';
  }
  const why = broken(files);
  return why ? `taken against the rules: ${why}` : 'taken';
}

// A small PRNG of its own (xorshift32): the same mutants on every run.
let state = 0x9e3779b9;
const random = (n) => {
  state ^= state << 13;
  state ^= state >>> 17;
  state ^= state << 5;
  return (state >>> 0) % n;
};
const edges = [0, 1, 0x7f, 0x80, 0xff, 0xffff, 0x7fffffff, 0xffffffff];

function mutant(seed) {
  let bytes = Uint8Array.from(seed);
  for (let k = 1 + random(4); k > 0; --k) {
    const at = random(bytes.length + 1);
    switch (random(5)) {
      case 0: if (at < bytes.length) bytes[at] ^= 1 << random(8); break;
      case 1: {   // a 16- or 32-bit field set to an edge value
        const v = new DataView(bytes.buffer);
        const value = edges[random(edges.length)];
        if (at + 4 <= bytes.length) v.setUint32(at, value >>> 0, true);
        else if (at + 2 <= bytes.length) v.setUint16(at, value & 0xffff, true);
        break;
      }
      case 2: bytes = bytes.slice(0, at); break;
      case 3: bytes = Uint8Array.from([...bytes.subarray(0, at), random(256), ...bytes.subarray(at)]); break;
      default: bytes = Uint8Array.from([...bytes.subarray(0, at), ...bytes.subarray(Math.min(bytes.length, at + 1 + random(16)))]);
    }
  }
  return bytes;
}

(async () => {
  const seeds = fs.readdirSync(corpus).sort().map((n) => [n, new Uint8Array(fs.readFileSync(path.join(corpus, n)))]);
  if (!seeds.length) fail(`no seeds in ${corpus}`);
  for (const [name, bytes] of seeds) {
    const v = await verdict(bytes);
    const want = taken.has(name) ? 'taken' : 'refused';
    if (v !== want) fail(`seed ${name}: ${v}, where the game's reader has it ${want}`);
  }
  const mutants = Number(count || 3000);
  const seen = { taken: 0, refused: 0 };
  for (let i = 0; i < mutants; ++i) {
    const [name, seed] = seeds[i % seeds.length];
    const bytes = mutant(seed);
    const v = await verdict(bytes);
    if (v in seen) ++seen[v];
    else fail(`mutant ${i} of ${name} (${Buffer.from(bytes).toString('base64')}): ${v}`);
  }
  if (failures === 0) console.log(`package reader: ${seeds.length} seeds as natively; ${mutants} mutants, ${seen.taken} taken, ${seen.refused} refused`);
  process.exit(failures ? 1 : 0);
})();
