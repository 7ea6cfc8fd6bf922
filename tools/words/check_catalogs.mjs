#!/usr/bin/env node
// The catalog check: every catalog of FOLDER (default src/words/catalogs)
// held to en.json, the source, and to the rules of a phrase.
//
//   node tools/words/check_catalogs.mjs [FOLDER]
//
// Writes one line per fault to standard error, "FILE: PHRASE-ID: what", and
// exits 1; exits 0 when every catalog is sound. A phrase is a string, an
// array of strings or a plural object with exactly its language's plural
// categories (Intl.PluralRules, cardinal; qps, the pseudo-language, takes
// English's). Its placeholders are {name} or {name@section.key}, the latter
// naming a plural phrase; every form of a phrase has en's placeholders (of
// its form "other"), but a form "one" may leave out {count}. Braces stand
// nowhere else, and every text is in Unicode NFC. On the repository's
// catalogs it also runs tools/words/make_pseudo.mjs --check where that
// exists.
import { readFileSync, readdirSync, existsSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { parseCatalogText } from './catalog_json.mjs';

const kPluralForms = ['zero', 'one', 'two', 'few', 'many', 'other'];
const kPlaceholder = /^[A-Za-z][A-Za-z0-9]*(?:@([A-Za-z][A-Za-z0-9]*\.[A-Za-z0-9][A-Za-z0-9_.-]*))?$/;
// A key may group its phrases with dots: "form.yearLabel".
const kName = /^[A-Za-z0-9][A-Za-z0-9_-]*(?:\.[A-Za-z0-9][A-Za-z0-9_-]*)*$/;

const isPlainObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const isPluralObject = (value) => isPlainObject(value) && Object.keys(value).length > 0 &&
  Object.entries(value).every(([form, text]) => kPluralForms.includes(form) && typeof text === 'string');
const kindOf = (value) => typeof value === 'string' ? 'a string'
  : Array.isArray(value) && value.every((item) => typeof item === 'string') ? 'an array'
  : isPluralObject(value) ? 'a plural object' : undefined;
const listed = (names) => names.length === 0 ? 'none' : names.map((name) => `{${name}}`).join(', ');

function pluralCategories(code) {
  const language = code === 'qps' ? 'en' : code;
  if (Intl.PluralRules.supportedLocalesOf([language]).length === 0) return undefined;
  const categories = new Intl.PluralRules(language, { type: 'cardinal' }).resolvedOptions().pluralCategories;
  return kPluralForms.filter((form) => categories.includes(form));
}

// The placeholders of one text, sorted, and whether a brace stands outside one.
function placeholdersOf(text) {
  const names = [];
  let strayBrace = false;
  const rest = text.replace(/\{([^{}]*)\}/g, (whole, inside) => {
    if (!kPlaceholder.test(inside)) {
      strayBrace = true;
      return '';
    }
    names.push(inside);
    return '';
  });
  if (/[{}]/.test(rest)) strayBrace = true;
  return { names: [...new Set(names)].sort(), strayBrace };
}

const sameNames = (a, b) => a.length === b.length && a.every((name, index) => name === b[index]);

function textFaults(text) {
  const faults = [];
  if (!text.isWellFormed()) faults.push('holds a lone surrogate, no Unicode text');
  else if (text.normalize('NFC') !== text) {
    const normal = text.normalize('NFC');
    let at = 0;
    while (text[at] === normal[at]) at++;
    faults.push(`not in Unicode NFC (from character ${at + 1})`);
  }
  if (placeholdersOf(text).strayBrace) faults.push('a brace outside a placeholder');
  return faults;
}

// Reads one catalog: {catalog} or {fault}.
function readCatalog(file) {
  let bytes;
  let text;
  try {
    bytes = readFileSync(file);
  } catch (error) {
    return { fault: error.code === 'ENOENT' ? 'missing' : `not readable (${error.code})` };
  }
  try {
    text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch {
    return { fault: 'not UTF-8' };
  }
  try {
    const { value, duplicates } = parseCatalogText(text);
    return { catalog: value, duplicates };
  } catch (error) {
    return { fault: error.message };
  }
}

// Every phrase of a catalog by id, with the faults of its shape.
function phrasesOf(catalog, report) {
  const phrases = new Map();
  if (!isPlainObject(catalog)) {
    report(undefined, 'not an object of sections');
    return phrases;
  }
  for (const [section, phraseTable] of Object.entries(catalog)) {
    if (!kName.test(section)) report(section, 'not a section name (letters, digits, "-", "_")');
    if (!isPlainObject(phraseTable)) {
      report(section, 'not a section (an object of phrases)');
      continue;
    }
    for (const [key, value] of Object.entries(phraseTable)) {
      const id = `${section}.${key}`;
      if (!kName.test(key)) report(id, 'not a phrase id (letters, digits, "-", "_", parts joined by ".")');
      phrases.set(id, value);
    }
  }
  return phrases;
}

function checkPhrase(id, value, code, categories, phrases, source, report) {
  const kind = kindOf(value);
  if (!kind) {
    report(id, 'not a string, an array of strings or a plural object');
    return;
  }
  const texts = typeof value === 'string' ? [['', value]]
    : Array.isArray(value) ? value.map((text, index) => [`[${index}]`, text])
    : Object.entries(value).map(([form, text]) => [` (${form})`, text]);
  for (const [where, text] of texts) {
    for (const fault of textFaults(text)) report(id + where, fault);
    for (const name of placeholdersOf(text).names) {
      const target = name.split('@')[1];
      if (target && !isPluralObject(phrases.get(target))) report(id + where, `{${name}} names ${target}, which is no plural phrase`);
    }
  }
  if (kind === 'a plural object' && categories) {
    const forms = Object.keys(value);
    const lacking = categories.filter((form) => !forms.includes(form));
    const extra = forms.filter((form) => !categories.includes(form));
    if (lacking.length > 0) report(id, `lacks the plural form${lacking.length > 1 ? 's' : ''} ${lacking.join(', ')} (${code} has ${categories.join(', ')})`);
    for (const form of extra) report(id, `has the plural form ${form}, which ${code} does not have`);
  }

  if (source === undefined) return; // en.json itself, or a phrase en.json lacks
  const sourceKind = kindOf(source);
  if (!sourceKind) return; // said of en.json
  if (kind !== sourceKind) {
    report(id, `${kind} where en.json has ${sourceKind}`);
    return;
  }
  if (Array.isArray(value) && value.length !== source.length) {
    report(id, `${value.length} texts where en.json has ${source.length}`);
  }
  const sourceNames = placeholdersOf(typeof source === 'string' ? source
    : Array.isArray(source) ? source.join('') : source.other ?? '').names;
  if (Array.isArray(value)) {
    if (!sameNames(placeholdersOf(value.join('')).names, sourceNames)) report(id, 'placeholders in names, which en.json has not');
    return;
  }
  for (const [where, text] of texts) {
    const names = placeholdersOf(text).names;
    const withoutCount = sourceNames.filter((name) => name !== 'count');
    const wordedNumber = where === ' (one)' && sameNames(names, withoutCount);
    if (!sameNames(names, sourceNames) && !wordedNumber) {
      report(id + where, `placeholders ${listed(names)} where en.json has ${listed(sourceNames)}`);
    }
  }
}

// -> the fault lines of the catalogs of folder, in file order (en.json first).
export function checkCatalogs(folder) {
  const lines = [];
  const files = readdirSync(folder).filter((name) => name.endsWith('.json'))
    .sort((a, b) => (a === 'en.json' ? -1 : b === 'en.json' ? 1 : a.localeCompare(b)));
  if (!files.includes('en.json')) files.unshift('en.json');

  let sourcePhrases;
  for (const name of files) {
    const file = join(folder, name);
    const report = (id, what) => lines.push(id === undefined ? `${file}: ${what}` : `${file}: ${id}: ${what}`);
    const code = name.slice(0, -'.json'.length);
    const { catalog, duplicates, fault } = readCatalog(file);
    if (fault) {
      report(undefined, name === 'en.json' && fault === 'missing' ? 'missing: it is the source of every catalog' : fault);
      if (name === 'en.json') return lines;
      continue;
    }
    for (const id of duplicates) report(id, 'given twice');
    const categories = pluralCategories(code);
    if (!categories) report(undefined, `no plural rules for the language "${code}" (the file's name is its code)`);
    const phrases = phrasesOf(catalog, report);
    const source = name === 'en.json' ? undefined : sourcePhrases;
    for (const [id, value] of phrases) {
      if (source && !source.has(id)) report(id, 'not in en.json');
      checkPhrase(id, value, code, categories, phrases, source?.get(id), report);
    }
    for (const id of source?.keys() ?? []) {
      if (!phrases.has(id)) report(id, 'missing (en.json has it)');
    }
    const listedValue = phrases.get('language.listed');
    if (listedValue !== undefined && listedValue !== 'yes' && listedValue !== 'no') {
      report('language.listed', `${JSON.stringify(listedValue)}, not "yes" or "no"`);
    }
    if (name === 'en.json') sourcePhrases = phrases;
  }
  return lines;
}

function main() {
  const here = dirname(fileURLToPath(import.meta.url));
  const repositoryCatalogs = join(here, '..', '..', 'src', 'words', 'catalogs');
  const folder = process.argv[2] ?? relative(process.cwd(), repositoryCatalogs);
  const lines = checkCatalogs(folder);
  for (const line of lines) console.error(line);
  let pseudoFailed = false;
  const pseudo = join(here, 'make_pseudo.mjs');
  if (resolve(folder) === resolve(repositoryCatalogs) && existsSync(pseudo)) {
    const run = spawnSync(process.execPath, [pseudo, '--check'], { stdio: 'inherit' });
    if (run.status !== 0) {
      console.error(`${relative(process.cwd(), pseudo)} --check failed (status ${run.status ?? run.signal})`);
      pseudoFailed = true;
    }
  }
  if (lines.length === 0 && !pseudoFailed) console.log(`${folder}: every catalog is sound`);
  process.exitCode = lines.length > 0 || pseudoFailed ? 1 : 0;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
