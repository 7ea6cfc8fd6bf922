// A zip archive of files stored as they are (no compression: the files are
// small text, and stored entries need no library). Each entry has its
// CRC-32, a DOS time stamp and, for a name outside ASCII, the UTF-8 flag.
// makeStoredZip([{name, bytes: Uint8Array}], date) gives the archive's
// bytes; names must be unique, at most 65535 files, each under 4 GiB.
const kCrcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) crc = kCrcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// The DOS form zip keeps: local time in two-second steps, years from 1980.
function dosTimeAndDate(date) {
  const year = Math.min(Math.max(date.getFullYear(), 1980), 2107);
  return {
    time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
    date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
  };
}

function makeStoredZip(files, date) {
  const encoder = new TextEncoder();
  const stamp = dosTimeAndDate(date);
  const entries = files.map((file) => {
    const name = encoder.encode(file.name);
    return {
      name,
      bytes: file.bytes,
      crc: crc32(file.bytes),
      flags: name.length !== file.name.length ? 0x0800 : 0,  // bit 11: UTF-8 name
    };
  });
  let size = 22;
  for (const entry of entries) size += 30 + 46 + 2 * entry.name.length + entry.bytes.length;
  const out = new Uint8Array(size);
  const view = new DataView(out.buffer);
  let at = 0;
  const u16 = (value) => { view.setUint16(at, value, true); at += 2; };
  const u32 = (value) => { view.setUint32(at, value, true); at += 4; };
  const put = (bytes) => { out.set(bytes, at); at += bytes.length; };
  // The fields local and central headers share, from "version needed" to
  // the name's length.
  const common = (entry) => {
    u16(10); u16(entry.flags); u16(0); u16(stamp.time); u16(stamp.date);
    u32(entry.crc); u32(entry.bytes.length); u32(entry.bytes.length); u16(entry.name.length);
  };
  for (const entry of entries) {
    entry.offset = at;
    u32(0x04034b50); common(entry); u16(0);
    put(entry.name); put(entry.bytes);
  }
  const directoryStart = at;
  for (const entry of entries) {
    u32(0x02014b50); u16(0x031e);  // made by: Unix, zip 3.0
    common(entry);
    u16(0); u16(0); u16(0); u16(0);
    u32(0o100644 << 16);  // a regular file, rw-r--r--
    u32(entry.offset);
    put(entry.name);
  }
  const directorySize = at - directoryStart;
  u32(0x06054b50); u16(0); u16(0); u16(entries.length); u16(entries.length);
  u32(directorySize); u32(directoryStart); u16(0);
  return out;
}
