// Writes src/words/catalogs/qps.json, the pseudo-language, from en.json:
// every phrase marked ⟦...⟧, its letters accented and about 40 % longer,
// so that a page test sees at once any text that is not from a catalog,
// and a layout test what longer words do. Placeholders ({count},
// {files@page.count.files}), plural forms and keys stay as they are; the
// cldr section's separators and date patterns are data, not phrases, and
// stay.
//   node tools/words/make_pseudo.mjs           writes qps.json
//   node tools/words/make_pseudo.mjs --check   exits 1 when qps.json is not what it would write
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const catalogs = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src', 'words', 'catalogs');
const sourcePath = join(catalogs, 'en.json');
const pseudoPath = join(catalogs, 'qps.json');

// The cldr section's strings are separators, counts and date patterns
// (whose letters are the pattern's fields), not words: only its name lists
// are phrases.
const isData = (id, value) => id.startsWith('cldr.') && typeof value === 'string';
const kAccented = {
  a: 'á', b: 'ƀ', c: 'ç', d: 'ð', e: 'é', f: 'ƒ', g: 'ĝ', h: 'ĥ', i: 'î', j: 'ĵ', k: 'ķ', l: 'ļ', m: 'ɱ',
  n: 'ñ', o: 'ö', p: 'þ', q: 'ǫ', r: 'ŕ', s: 'š', t: 'ţ', u: 'û', v: 'ṽ', w: 'ŵ', x: 'ẋ', y: 'ý', z: 'ž',
  A: 'Å', B: 'Ɓ', C: 'Ç', D: 'Ð', E: 'É', F: 'Ƒ', G: 'Ĝ', H: 'Ĥ', I: 'Î', J: 'Ĵ', K: 'Ķ', L: 'Ļ', M: 'Ṁ',
  N: 'Ñ', O: 'Ö', P: 'Þ', Q: 'Ǫ', R: 'Ŕ', S: 'Š', T: 'Ţ', U: 'Û', V: 'Ṽ', W: 'Ŵ', X: 'Ẋ', Y: 'Ý', Z: 'Ž',
};
const kFiller = 'ļöñĝéŕ';

function accent(text) {
  return [...text].map((letter) => kAccented[letter] ?? letter).join('');
}

// One phrase: its text outside the placeholders accented, about 40 % of
// its length added as filler words, and all of it marked.
function pseudoPhrase(phrase) {
  const pieces = phrase.split(/(\{[^{}]*\})/);
  const text = pieces.map((piece, index) => (index % 2 === 1 ? piece : accent(piece))).join('');
  const length = pieces.filter((piece, index) => index % 2 === 0).join('').length;
  const extra = Math.round(length * 0.4);
  let filler = '';
  while (filler.length < extra) filler += (filler.length % 7 === 6 ? ' ' : kFiller[filler.length % kFiller.length]);
  return '⟦' + text + (filler ? ' ' + filler.trim() : '') + '⟧';
}

function pseudoValue(id, value) {
  if (isData(id, value)) return value;
  if (typeof value === 'string') return pseudoPhrase(value);
  if (Array.isArray(value)) return value.map(pseudoPhrase);
  return Object.fromEntries(Object.entries(value).map(([form, phrase]) => [form, pseudoPhrase(phrase)]));
}

function pseudoCatalog(source) {
  const pseudo = {};
  for (const [section, phrases] of Object.entries(source)) {
    pseudo[section] = {};
    for (const [key, value] of Object.entries(phrases)) {
      pseudo[section][key] = pseudoValue(section + '.' + key, value);
    }
  }
  pseudo.language = { ...pseudo.language, name: pseudoPhrase('Pseudo-language'), listed: 'no' };
  return pseudo;
}

const written = JSON.stringify(pseudoCatalog(JSON.parse(readFileSync(sourcePath, 'utf8'))), null, 2)
    .normalize('NFC') + '\n';
if (process.argv.includes('--check')) {
  let current = '';
  try {
    current = readFileSync(pseudoPath, 'utf8');
  } catch {
    current = '';
  }
  if (current !== written) {
    console.error('src/words/catalogs/qps.json is not made from en.json as it is: run node tools/words/make_pseudo.mjs');
    process.exit(1);
  }
} else {
  writeFileSync(pseudoPath, written);
}
