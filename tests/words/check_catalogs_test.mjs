// The catalog check over broken catalogs: each case is a sound set of
// catalogs with one fault put in, and the line the check must write for it.
//   node tests/words/check_catalogs_test.mjs
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const check = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'words', 'check_catalogs.mjs');
const week = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

const sound = {
  en: {
    language: { name: 'English', listed: 'yes' },
    cldr: { daysShort: week, group: ',' },
    history: {
      exercises: { one: '{count} exercise', other: '{count} exercises' },
      line: '{exercises@history.exercises} in {months} months',
    },
    page: { convert: 'Convert {file}' },
  },
  de: {
    language: { name: 'Deutsch', listed: 'yes' },
    cldr: { daysShort: ['So.', 'Mo.', 'Di.', 'Mi.', 'Do.', 'Fr.', 'Sa.'], group: '.' },
    // "one" may word the number: "ein Training".
    history: {
      exercises: { one: 'ein Training', other: '{count} Trainings' },
      line: '{exercises@history.exercises} in {months} Monaten',
    },
    page: { convert: '{file} umwandeln' },
  },
  pl: {
    language: { name: 'Polski', listed: 'no' },
    cldr: { daysShort: ['niedz.', 'pon.', 'wt.', 'śr.', 'czw.', 'pt.', 'sob.'], group: '\u00a0' },
    history: {
      exercises: { one: '{count} trening', few: '{count} treningi', many: '{count} treningów', other: '{count} treningu' },
      line: '{exercises@history.exercises} w {months} mies.',
    },
    page: { convert: 'Przekształć {file}' },
  },
};

const edit = (change) => {
  const catalogs = structuredClone(sound);
  change(catalogs);
  return catalogs;
};

// [what, the catalogs or a file's raw text, the lines expected]
const cases = [
  ['sound catalogs', sound, []],
  ['a key missing', edit((c) => delete c.de.page.convert), ['de.json: page.convert: missing (en.json has it)']],
  ['a key en lacks', edit((c) => { c.de.page.extra = 'mehr'; }), ['de.json: page.extra: not in en.json']],
  ['a section en lacks', edit((c) => { c.pl.chart = { title: 'x' }; }), ['pl.json: chart.title: not in en.json']],
  ['a placeholder renamed', edit((c) => { c.de.page.convert = '{name} umwandeln'; }),
    ['de.json: page.convert: placeholders {name} where en.json has {file}']],
  ['a form other without {count}', edit((c) => { c.pl.history.exercises.many = 'treningów'; }),
    ['pl.json: history.exercises (many): placeholders none where en.json has {count}']],
  ['a plural named by @ that is none', edit((c) => {
    c.en.history.line = c.de.history.line = c.pl.history.line = '{exercises@page.convert}';
  }), ['en.json: history.line: {exercises@page.convert} names page.convert, which is no plural phrase',
    'de.json: history.line: {exercises@page.convert} names page.convert, which is no plural phrase',
    'pl.json: history.line: {exercises@page.convert} names page.convert, which is no plural phrase']],
  ['a plural form lacking', edit((c) => delete c.pl.history.exercises.few),
    ['pl.json: history.exercises: lacks the plural form few (pl has one, few, many, other)']],
  ['a plural form too many', edit((c) => { c.de.history.exercises.many = '{count} Trainings'; }),
    ['de.json: history.exercises: has the plural form many, which de does not have']],
  ['a string for a plural', edit((c) => { c.de.history.exercises = '{count} Trainings'; }),
    ['de.json: history.exercises: a string where en.json has a plural object',
      'de.json: history.line: {exercises@history.exercises} names history.exercises, which is no plural phrase']],
  ['an array too short', edit((c) => c.de.cldr.daysShort.pop()), ['de.json: cldr.daysShort: 6 texts where en.json has 7']],
  ['a number', edit((c) => { c.de.cldr.group = 46; }),
    ['de.json: cldr.group: not a string, an array of strings or a plural object']],
  ['text not in NFC', edit((c) => { c.de.page.convert = '{file} a\u0308ndern'; }),
    ['de.json: page.convert: not in Unicode NFC (from character 8)']],
  ['a brace outside a placeholder', edit((c) => { c.de.page.convert = '{file} {umwandeln'; }),
    ['de.json: page.convert: a brace outside a placeholder']],
  ['a placeholder of no grammar', edit((c) => { c.de.page.convert = '{file} { }'; }),
    ['de.json: page.convert: a brace outside a placeholder']],
  ['listed neither yes nor no', edit((c) => { c.pl.language.listed = 'tak'; }),
    ['pl.json: language.listed: "tak", not "yes" or "no"']],
  ['a key given twice', { 'de.json': JSON.stringify(sound.de).replace('"page":{', '"page":{"convert":"x",') },
    ['de.json: page.convert: given twice']],
  ['not JSON', { 'de.json': '{"language": {"name": "Deutsch",}}' },
    ['de.json: not valid JSON at line 1: expected a string']],
  ['a byte order mark', { 'de.json': '\ufeff' + JSON.stringify(sound.de) },
    ['de.json: not valid JSON at line 1: expected a value']],
  ['not UTF-8', { 'de.json': Buffer.from([0x7b, 0xff, 0x7d]) }, ['de.json: not UTF-8']],
  ['a language without plural rules', edit((c) => { c.xx = structuredClone(c.de); }),
    ['xx.json: no plural rules for the language "xx" (the file\'s name is its code)']],
];

let failures = 0;
for (const [what, catalogs, expected] of cases) {
  const folder = mkdtempSync(join(tmpdir(), 'catalog-check-'));
  // A case gives catalogs by code, or raw files by name over the sound ones.
  const rawFiles = Object.keys(catalogs).some((name) => name.endsWith('.json'));
  for (const [code, catalog] of Object.entries(rawFiles ? sound : catalogs)) {
    writeFileSync(join(folder, `${code}.json`), JSON.stringify(catalog, null, 2));
  }
  if (rawFiles) {
    for (const [name, text] of Object.entries(catalogs)) writeFileSync(join(folder, name), text);
  }
  const run = spawnSync(process.execPath, [check, '.'], { cwd: folder, encoding: 'utf8' });
  rmSync(folder, { recursive: true });
  const lines = run.stderr.split('\n').filter((line) => line !== '');
  const status = expected.length === 0 ? 0 : 1;
  if (run.status !== status || lines.join('\n') !== expected.join('\n')) {
    failures++;
    console.error(`FAIL ${what}: status ${run.status} (expected ${status})`);
    console.error(`  wrote:    ${lines.join('\n            ') || '(nothing)'}`);
    console.error(`  expected: ${expected.join('\n            ') || '(nothing)'}`);
  }
}
console.log(`${cases.length - failures} of ${cases.length} cases as expected`);
process.exitCode = failures > 0 ? 1 : 0;
