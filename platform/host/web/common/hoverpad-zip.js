// Zip archives for the game's page and the track editor, one copy for both:
// hoverpadZip.write makes a zip of stored files; hoverpadZip.read unpacks a
// zip (stored or deflated entries) by its file names without folders, as the
// editor opens a zipped folder; hoverpadZip.readPackage unpacks a track
// package (NAME.hoverpad, as hoverpad --pack writes it) by the rules the
// game's own reader keeps. Every archive comes from anyone: nothing it says
// of sizes or places is taken on trust, every file is unpacked at most to
// the limit, its check sum is compared, and what is wrong is thrown as an
// Error whose message says so (the caller puts the file's name before it).
'use strict';

const hoverpadZip = (() => {
  // As the game's reader has them (platform/host/files/track_package.h).
  const limits = {
    entries: 4 + 255,          // track, description, hoverpad.pcx, best.ghost and a picture per texture
    file: 4 * 1024 * 1024,     // a track of 32,767 walls is 3.3 MB
    total: 64 * 1024 * 1024,   // 255 pictures of the largest kind are 33 MB
  };
  // A package file is at most the files and a generous megabyte of the archive's bookkeeping.
  const packageBytes = limits.total + 1024 * 1024;
  const remake = 'make it again with hoverpad --pack';
  const mib = (n) => `${n / (1024 * 1024)} MiB`;

  const crcTable = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();

  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // { name: Uint8Array } as a zip of stored files, by plain names, dated 1980.
  function write(files) {
    const parts = [];
    const central = [];
    let offset = 0;
    const encoder = new TextEncoder();
    for (const [name, data] of Object.entries(files)) {
      const n = encoder.encode(name);
      const crc = crc32(data);
      const head = new DataView(new ArrayBuffer(30));
      head.setUint32(0, 0x04034b50, true);
      head.setUint16(4, 20, true);
      head.setUint16(10, 0, true);
      head.setUint16(12, 0x21, true);   // 1980-01-01
      head.setUint32(14, crc, true);
      head.setUint32(18, data.length, true);
      head.setUint32(22, data.length, true);
      head.setUint16(26, n.length, true);
      const entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014b50, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 20, true);
      entry.setUint16(14, 0x21, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, data.length, true);
      entry.setUint32(24, data.length, true);
      entry.setUint16(28, n.length, true);
      entry.setUint32(42, offset, true);
      parts.push(new Uint8Array(head.buffer), n, data);
      central.push(new Uint8Array(entry.buffer), n);
      offset += 30 + n.length + data.length;
    }
    const size = central.reduce((s, p) => s + p.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, Object.keys(files).length, true);
    end.setUint16(10, Object.keys(files).length, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, new Uint8Array(end.buffer)], { type: 'application/zip' });
  }

  // A name's bytes as one character each, so that names compare byte for byte.
  function latin1(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return s;
  }
  // What a name looks like in a message: control bytes as '?'.
  const shown = (name) => `'${name.replace(/[\x00-\x1f\x7f]/g, '?')}'`;

  // Raw deflate, unpacked to at most limit bytes: a small entry may claim
  // to unpack to gigabytes, and the stream is stopped once it passes the limit.
  async function inflate(data, limit, over) {
    if (typeof DecompressionStream === 'undefined') throw new Error('this browser cannot unpack a compressed zip');
    const reader = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      let step;
      try {
        step = await reader.read();
      } catch (e) {
        return null;   // damaged compressed data
      }
      if (step.done) break;
      size += step.value.length;
      if (size > limit) {
        reader.cancel().catch(() => {});
        throw new Error(over);
      }
      chunks.push(step.value);
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const c of chunks) {
      out.set(c, at);
      at += c.length;
    }
    return out;
  }

  // The entries of a zip, [{ raw, data }] with raw the name's bytes as a
  // latin1 string, in the order of its list of files. check(raw) may throw
  // before an entry is unpacked; skip(raw) leaves one out.
  async function entries(bytes, { check, skip, most, damaged }) {
    const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = -1;
    for (let i = bytes.length - 22; i >= 0 && i >= bytes.length - 22 - 65535; --i) {
      if (v.getUint32(i, true) === 0x06054b50) {
        end = i;
        break;
      }
    }
    if (end < 0) throw new Error(damaged('it is not a zip file'));
    const count = v.getUint16(end + 10, true);
    const listSize = v.getUint32(end + 12, true);
    const listAt = v.getUint32(end + 16, true);
    if (v.getUint16(end + 4, true) !== 0 || v.getUint16(end + 6, true) !== 0 || v.getUint16(end + 8, true) !== count) {
      throw new Error(damaged('it is a zip in several parts'));
    }
    if (count === 0xffff || listAt === 0xffffffff) throw new Error(damaged('it is a zip64 archive'));
    if (listAt + listSize > end) throw new Error(damaged('its list of files is damaged'));
    if (count > most) {
      throw new Error(`holds ${count} files, more than a track package may (${most}); ${remake}`);
    }
    const out = [];
    let total = 0;
    let at = listAt;
    for (let e = 0; e < count; ++e) {
      if (at + 46 > end || v.getUint32(at, true) !== 0x02014b50) {
        throw new Error(damaged('its list of files is damaged'));
      }
      const flags = v.getUint16(at + 8, true);
      const method = v.getUint16(at + 10, true);
      const crc = v.getUint32(at + 16, true);
      const packed = v.getUint32(at + 20, true);
      const size = v.getUint32(at + 24, true);
      const nameLength = v.getUint16(at + 28, true);
      const next = at + 46 + nameLength + v.getUint16(at + 30, true) + v.getUint16(at + 32, true);
      const local = v.getUint32(at + 42, true);
      if (next > end) throw new Error(damaged('its list of files is damaged'));
      const nameBytes = bytes.subarray(at + 46, at + 46 + nameLength);
      const raw = latin1(nameBytes);
      at = next;
      if (skip && skip(raw)) continue;
      check(raw);
      const cannot = (why) => new Error(`${shown(raw)} cannot be unpacked (${why}); ${remake}`);
      if (flags & 1) throw cannot('it is encrypted');
      if (method !== 0 && method !== 8) throw cannot('it is compressed in a way the page cannot unpack');
      if (local + 30 > listAt || v.getUint32(local, true) !== 0x04034b50) throw cannot('its place in the zip is damaged');
      const localName = bytes.subarray(local + 30, local + 30 + v.getUint16(local + 26, true));
      if (latin1(localName) !== raw) throw cannot('its two names in the zip differ');
      const start = local + 30 + localName.length + v.getUint16(local + 28, true);
      if (start + packed > listAt) throw cannot('the zip is cut short');
      const stored = bytes.subarray(start, start + packed);
      const over = `${shown(raw)} is over ${mib(limits.file)}, more than a track's file may be`;
      let data;
      if (method === 0) {
        if (stored.length > limits.file) throw new Error(over);
        data = stored.slice();
      } else {
        data = await inflate(stored, limits.file, over);
        if (!data) throw cannot('its compressed data is damaged');
      }
      if (data.length !== size || crc32(data) !== crc) throw cannot('its check sum is wrong: the file is damaged');
      total += data.length;
      if (total > limits.total) {
        throw new Error(`its files are over ${mib(limits.total)} in all, more than a track's may be`);
      }
      out.push({ raw, data });
    }
    return out;
  }

  // Names as the game's file system takes them (UTF-8), or throws.
  function fileName(raw) {
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(raw, (c) => c.charCodeAt(0)));
    } catch (e) {
      throw new Error(`${shown(raw)} is not a name the page can give a file (not UTF-8); name it in plain letters`);
    }
  }

  // The files of a zip by their names without folders, { name: Uint8Array }
  // (folders themselves left out); throws a message.
  async function read(bytes) {
    const found = await entries(bytes, {
      check: () => {},
      skip: (raw) => raw.endsWith('/'),
      most: 0xffff,
      damaged: (why) => why,
    });
    const files = {};
    for (const { raw, data } of found) files[fileName(raw).split('/').pop()] = data;
    return files;
  }

  // A name a package may hold: no path, no control byte, not empty, not "." or "..".
  const plainName = (raw) => raw.length > 0 && raw.length <= 255 && raw !== '.' && raw !== '..' &&
    !/[/\\\x00-\x1f\x7f]/.test(raw);

  // The pictures the track names, as the game's reader finds them: the
  // first word of each of the first COUNT lines after the count.
  function trackPictureNames(text) {
    const lines = text.split('\n', 257);
    const count = Number((/^[ \t\n\v\f\r]*([+-]?\d+)/.exec(lines[0]) || [0, 0])[1]);
    const names = [];
    for (let i = 1; i <= count && i < lines.length; ++i) {
      const name = (/^[ \t\r\n]*([^ \t\r\n]*)/.exec(lines[i]) || ['', ''])[1];
      if (name && !names.includes(name)) names.push(name);
    }
    return names;
  }

  // The files of a track package, { name: Uint8Array }: plain names only,
  // each once, at most limits.entries of them, each at most limits.file
  // unpacked and all at most limits.total, a file called track, and nothing
  // that is not a file of that track. Throws a message saying what to do.
  async function readPackage(bytes) {
    if (bytes.length > packageBytes) throw new Error(`over ${mib(packageBytes)}, too big for a track package`);
    const seen = new Set();
    const found = await entries(bytes, {
      check: (raw) => {
        if (!plainName(raw)) {
          throw new Error(`${shown(raw)} is not a plain file name (a package holds files without paths); ${remake}`);
        }
        if (seen.has(raw)) throw new Error(`${shown(raw)} is in it twice; ${remake}`);
        seen.add(raw);
      },
      most: limits.entries,
      damaged: (why) => `not a track package (${why}); ${remake}`,
    });
    const track = found.find((f) => f.raw === 'track');
    if (!track) throw new Error(`holds no 'track' file, so no track; ${remake}`);
    const expected = new Set(['track', 'description', 'hoverpad.pcx', 'best.ghost',
                              ...trackPictureNames(latin1(track.data)).filter(plainName)]);
    const files = {};
    for (const { raw, data } of found) {
      if (!expected.has(raw)) {
        throw new Error(`${shown(raw)} is not a file of its track (a package holds track, description, ` +
                        `hoverpad.pcx, best.ghost and the pictures the track names); ${remake}`);
      }
      files[fileName(raw)] = data;
    }
    return files;
  }

  return { limits, packageBytes, crc32, write, read, readPackage };
})();
