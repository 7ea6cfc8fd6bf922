// Writes OUT: the file IN gzip-compressed (level 9) as base64 text, the
// form the page carries its module's WebAssembly in. Node's gzip writes no
// time and no name in its header, so the same input gives the same bytes.
//
//   node gzip_base64.mjs IN OUT
import fs from 'node:fs';
import zlib from 'node:zlib';

const [input, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node gzip_base64.mjs IN OUT');
  process.exit(2);
}
const packed = zlib.gzipSync(fs.readFileSync(input), { level: zlib.constants.Z_BEST_COMPRESSION });
fs.writeFileSync(output + '.new', packed.toString('base64'));
fs.renameSync(output + '.new', output);
