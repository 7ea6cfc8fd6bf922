#!/usr/bin/env node
// Takes the "cldr" section of each catalog but English's from the CLDR
// files Debian's unicode-cldr-core installs, and writes only that section:
// every other byte of the file stays. English's is written by hand (it keeps
// the page's English as it is). Re-running it on the same CLDR changes
// nothing.
//
//   node tools/words/take_cldr.mjs [--cldr DIR] [--catalogs DIR] [--check]
//
// DIR of --cldr holds main/ and dtd/ (default /usr/share/unicode/cldr/common).
// --check writes nothing and exits 1 when a catalog's section is not what
// the CLDR gives. Either way it then prints where Node's Intl (its own ICU
// and CLDR) words a name or a separator otherwise, for the record: the
// catalogs keep the CLDR's values, which no browser update changes.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseCatalogText } from './catalog_json.mjs';

// Catalog code -> CLDR locale (CLDR's "pt" is Brazilian Portuguese).
const kLocales = { de: 'de', fr: 'fr', it: 'it', es: 'es', pl: 'pl', cs: 'cs', pt: 'pt', nl: 'nl' };
const kMonths = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11', '12'];
const kDays = ['sun', 'mon', 'tue', 'wed', 'thu', 'fri', 'sat'];
const kGregorian = "ldml/dates/calendars/calendar[@type='gregorian']";

// ---- XML: elements, attributes, text; nothing else of XML is in these files.

const kEntities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
function decodeEntities(text) {
  return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);/g, (whole, name) => {
    if (name.startsWith('#x')) return String.fromCodePoint(parseInt(name.slice(2), 16));
    if (name.startsWith('#')) return String.fromCodePoint(parseInt(name.slice(1), 10));
    if (!(name in kEntities)) throw new Error(`unknown entity ${whole}`);
    return kEntities[name];
  });
}

// -> the root element {name, attributes, children, text}.
export function parseXml(source, fileName) {
  const root = { name: '#document', attributes: {}, children: [], text: '' };
  const open = [root];
  let at = 0;
  const fail = (what) => {
    const line = source.slice(0, at).split('\n').length;
    throw new Error(`${fileName}:${line}: ${what}`);
  };
  while (at < source.length) {
    const lt = source.indexOf('<', at);
    const textEnd = lt < 0 ? source.length : lt;
    if (textEnd > at) open[open.length - 1].text += decodeEntities(source.slice(at, textEnd));
    if (lt < 0) break;
    at = lt;
    if (source.startsWith('<!--', at)) {
      const end = source.indexOf('-->', at);
      if (end < 0) fail('a comment without its end');
      at = end + 3;
    } else if (source.startsWith('<?', at)) {
      const end = source.indexOf('?>', at);
      if (end < 0) fail('a declaration without its end');
      at = end + 2;
    } else if (source.startsWith('<!DOCTYPE', at)) {
      const end = source.indexOf('>', at);
      if (end < 0 || source.slice(at, end).includes('[')) fail('a document type this reader does not take');
      at = end + 1;
    } else if (source.startsWith('</', at)) {
      const match = /^<\/([\w:.-]+)\s*>/.exec(source.slice(at, at + 200));
      if (!match) fail('a broken end tag');
      const element = open.pop();
      if (!element || element.name !== match[1]) fail(`</${match[1]}> closes <${element?.name}>`);
      at += match[0].length;
    } else {
      const match = /^<([\w:.-]+)((?:\s+[\w:.-]+\s*=\s*(?:"[^"<]*"|'[^'<]*'))*)\s*(\/?)>/.exec(source.slice(at, at + 4000));
      if (!match) fail('a broken start tag');
      const element = { name: match[1], attributes: {}, children: [], text: '' };
      for (const [, name, double, single] of match[2].matchAll(/([\w:.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g)) {
        element.attributes[name] = decodeEntities(double ?? single);
      }
      open[open.length - 1].children.push(element);
      if (!match[3]) open.push(element);
      at += match[0].length;
    }
  }
  if (open.length !== 1) fail(`<${open[open.length - 1].name}> is never closed`);
  return root;
}

// ---- Paths as LDML writes them: "a/b[@type='x']/c", with ".." in aliases.

function parsePath(path) {
  return path.split('/').filter((step) => step !== '').map((step) => {
    if (step === '..') return { name: '..', attributes: {} };
    const match = /^([\w-]+)((?:\[@[\w-]+='[^']*'\])*)$/.exec(step);
    if (!match) throw new Error(`a path step this reader does not take: ${step}`);
    const attributes = {};
    for (const [, name, value] of match[2].matchAll(/\[@([\w-]+)='([^']*)'\]/g)) attributes[name] = value;
    return { name: match[1], attributes };
  });
}

// Attributes that tell an element from its siblings; draft and references
// do not. An element with alt is a variant, never the value.
const kKeyAttributes = ['type', 'id', 'numberSystem', 'count', 'alt'];

// Draft levels below "contributed" are not taken, as ICU's data leaves them.
function isTaken(element) {
  const draft = element.attributes.draft;
  return draft !== 'unconfirmed' && draft !== 'provisional';
}

function childAt(element, step) {
  return element.children.find((child) => child.name === step.name && isTaken(child) &&
    kKeyAttributes.every((key) => child.attributes[key] === step.attributes[key]));
}

function elementAt(document, steps) {
  let element = document;
  for (const step of steps) {
    element = childAt(element, step);
    if (!element) return undefined;
  }
  return element;
}

// The value of a path in a locale, by LDML inheritance: the locale, then
// root; where neither has it, the deepest alias on the way (root's) sends
// the lookup elsewhere, from the locale again.
function resolve(chain, path, depth = 0) {
  if (depth > 20) throw new Error(`aliases go round at ${path}`);
  const steps = parsePath(path);
  for (const link of chain) {
    const element = elementAt(link.document, steps);
    if (element && element.children.length === 0) return { text: element.text, from: link.name };
  }
  for (let length = steps.length - 1; length > 0; length--) {
    for (const link of chain) {
      const element = elementAt(link.document, steps.slice(0, length));
      const alias = element?.children.find((child) => child.name === 'alias');
      if (!alias) continue;
      if (alias.attributes.source !== 'locale') throw new Error(`an alias to another locale at ${path}`);
      const target = [...steps.slice(0, length)];
      for (const step of parsePath(alias.attributes.path)) {
        if (step.name === '..') target.pop();
        else target.push(step);
      }
      target.push(...steps.slice(length));
      return resolve(chain, target.map(formatStep).join('/'), depth + 1);
    }
  }
  return undefined;
}

function formatStep(step) {
  return step.name + Object.entries(step.attributes).map(([key, value]) => `[@${key}='${value}']`).join('');
}

// ---- The section of one language.

function loadChain(cldrDir, locale) {
  const read = (name) => ({
    name,
    document: parseXml(readFileSync(join(cldrDir, 'main', `${name}.xml`), 'utf8'), `${name}.xml`),
  });
  // Each of these locales' parent is root (no parentLocales entry names them).
  return [read(locale), read('root')];
}

function cldrSection(chain) {
  const faults = [];
  const fromRoot = [];
  const value = (key, path) => {
    const found = resolve(chain, path);
    if (!found) {
      faults.push(`${chain[0].name}: ${key}: nothing at ${path}`);
      return '';
    }
    if (found.from === 'root') fromRoot.push(key);
    return found.text.normalize('NFC');
  };
  const names = (key, base, element, types) =>
    types.map((type) => value(key, `${base}/${element}[@type='${type}']`));
  const months = (context, width) => `${kGregorian}/months/monthContext[@type='${context}']/monthWidth[@type='${width}']`;
  const days = (width) => `${kGregorian}/days/dayContext[@type='format']/dayWidth[@type='${width}']`;
  const skeleton = (key, id) => value(key, `${kGregorian}/dateTimeFormats/availableFormats/dateFormatItem[@id='${id}']`);

  const system = value('numberingSystem', 'ldml/numbers/defaultNumberingSystem');
  const symbols = `ldml/numbers/symbols[@numberSystem='${system}']`;
  // A long date from the locale's own yMMMMd where it has one; root's would
  // be a generic order, so the locale's long date format stands in.
  const ownLongDate = elementAt(chain[0].document,
    parsePath(`${kGregorian}/dateTimeFormats/availableFormats/dateFormatItem[@id='yMMMMd']`));
  const section = {
    monthsWide: names('monthsWide', months('format', 'wide'), 'month', kMonths),
    monthsWideAlone: names('monthsWideAlone', months('stand-alone', 'wide'), 'month', kMonths),
    monthsShort: names('monthsShort', months('format', 'abbreviated'), 'month', kMonths),
    monthsShortAlone: names('monthsShortAlone', months('stand-alone', 'abbreviated'), 'month', kMonths),
    daysWide: names('daysWide', days('wide'), 'day', kDays),
    daysShort: names('daysShort', days('abbreviated'), 'day', kDays),
    decimal: value('decimal', `${symbols}/decimal`),
    group: value('group', `${symbols}/group`),
    minimumGroupingDigits: value('minimumGroupingDigits', 'ldml/numbers/minimumGroupingDigits'),
    dateLong: ownLongDate && isTaken(ownLongDate)
      ? skeleton('dateLong', 'yMMMMd')
      : value('dateLong', `${kGregorian}/dateFormats/dateFormatLength[@type='long']/dateFormat/pattern`),
    dateShort: skeleton('dateShort', 'yMMMd'),
    dateShortWeekday: skeleton('dateShortWeekday', 'yMMMEd'),
    monthYear: skeleton('monthYear', 'yMMMM'),
    monthYearShort: skeleton('monthYearShort', 'yMMM'),
    dayMonthShort: skeleton('dayMonthShort', 'MMMd'),
    dayMonthLong: skeleton('dayMonthLong', 'MMMMd'),
    time: skeleton('time', 'Hm'),
  };
  if (system !== 'latn') faults.push(`${chain[0].name}: digits of ${system}, not latn`);
  if (!/^[12]$/.test(section.minimumGroupingDigits)) faults.push(`${chain[0].name}: minimumGroupingDigits ${section.minimumGroupingDigits}`);
  const rootOnly = fromRoot.filter((key) => key !== 'numberingSystem');
  if (rootOnly.length > 0) faults.push(`${chain[0].name}: only root has ${[...new Set(rootOnly)].join(', ')}`);
  return { section, faults };
}

// ---- Writing the section: arrays on one line, spaces that do not show as \u escapes.

function jsonString(text) {
  return JSON.stringify(text).replace(/[^\u0020-\u007e\p{L}\p{M}\p{N}\p{P}\p{S}]/gu,
    (char) => `\\u${char.codePointAt(0).toString(16).padStart(4, '0')}`);
}

function sectionText(section) {
  const lines = Object.entries(section).map(([key, value]) =>
    `    ${JSON.stringify(key)}: ${Array.isArray(value) ? `[${value.map(jsonString).join(', ')}]` : jsonString(value)}`);
  return `{\n${lines.join(',\n')}\n  }`;
}

function withSection(text, fileName, section) {
  const { sections } = parseCatalogText(text);
  const span = sections.get('cldr');
  if (!span) throw new Error(`${fileName}: no "cldr" section`);
  return text.slice(0, span[0]) + sectionText(section) + text.slice(span[1]);
}

// ---- Node's Intl beside the section, where the two should agree.

function intlDifferences(code, section) {
  const differences = [];
  // Where Intl writes a month as a number (Czech "d. M."), it shows no name to compare.
  const compare = (what, ours, theirs, isName = false) => {
    if (ours !== theirs && !(isName && /^\d+$/.test(theirs ?? ''))) differences.push(`${code} ${what}: CLDR ${JSON.stringify(ours)}, Intl ${JSON.stringify(theirs)}`);
  };
  const part = (options, date, type) =>
    new Intl.DateTimeFormat(code, { timeZone: 'UTC', ...options }).formatToParts(date).find((p) => p.type === type)?.value;
  kMonths.forEach((_, index) => {
    const date = new Date(Date.UTC(2005, index, 8));
    compare(`monthsWide[${index}]`, section.monthsWide[index], part({ month: 'long', day: 'numeric' }, date, 'month'), true);
    compare(`monthsWideAlone[${index}]`, section.monthsWideAlone[index], part({ month: 'long' }, date, 'month'), true);
    compare(`monthsShort[${index}]`, section.monthsShort[index], part({ month: 'short', day: 'numeric' }, date, 'month'), true);
    compare(`monthsShortAlone[${index}]`, section.monthsShortAlone[index], part({ month: 'short' }, date, 'month'), true);
  });
  kDays.forEach((_, index) => {
    const date = new Date(Date.UTC(2005, 2, 6 + index)); // 6 March 2005 was a Sunday
    compare(`daysWide[${index}]`, section.daysWide[index], part({ weekday: 'long', day: 'numeric', month: 'long' }, date, 'weekday'), true);
    compare(`daysShort[${index}]`, section.daysShort[index], part({ weekday: 'short', day: 'numeric', month: 'short' }, date, 'weekday'), true);
  });
  const numberParts = new Intl.NumberFormat(code, { useGrouping: true }).formatToParts(12345.5);
  compare('decimal', section.decimal, numberParts.find((p) => p.type === 'decimal')?.value);
  compare('group', section.group, numberParts.find((p) => p.type === 'group')?.value);
  const groupsFourDigits = new Intl.NumberFormat(code).formatToParts(1234).some((p) => p.type === 'group');
  compare('minimumGroupingDigits', section.minimumGroupingDigits, groupsFourDigits ? '1' : '2');
  // The patterns, written out for 8 March 2005 09:05 and set against Intl's
  // choice for the same fields.
  const date = new Date(Date.UTC(2005, 2, 8, 9, 5));
  const patterns = {
    dateLong: { year: 'numeric', month: 'long', day: 'numeric' },
    dateShort: { year: 'numeric', month: 'short', day: 'numeric' },
    dateShortWeekday: { year: 'numeric', month: 'short', day: 'numeric', weekday: 'short' },
    monthYear: { year: 'numeric', month: 'long' },
    monthYearShort: { year: 'numeric', month: 'short' },
    dayMonthShort: { month: 'short', day: 'numeric' },
    dayMonthLong: { month: 'long', day: 'numeric' },
    // The short time style, not hour and minute, which Intl writes with the
    // hour's digits the options ask for rather than the language's.
    time: { timeStyle: 'short', hourCycle: 'h23' },
  };
  for (const [key, options] of Object.entries(patterns)) {
    compare(`${key} (${section[key]})`, writePattern(section[key], section, date),
      new Intl.DateTimeFormat(code, { timeZone: 'UTC', ...options }).format(date));
  }
  return differences;
}

// Just the fields of the patterns above (UTC).
function writePattern(pattern, section, date) {
  const fields = {
    d: () => String(date.getUTCDate()), dd: () => String(date.getUTCDate()).padStart(2, '0'),
    M: () => String(date.getUTCMonth() + 1), MM: () => String(date.getUTCMonth() + 1).padStart(2, '0'),
    MMM: () => section.monthsShort[date.getUTCMonth()], MMMM: () => section.monthsWide[date.getUTCMonth()],
    LLL: () => section.monthsShortAlone[date.getUTCMonth()], LLLL: () => section.monthsWideAlone[date.getUTCMonth()],
    y: () => String(date.getUTCFullYear()),
    E: () => section.daysShort[date.getUTCDay()], EEE: () => section.daysShort[date.getUTCDay()],
    EEEE: () => section.daysWide[date.getUTCDay()],
    H: () => String(date.getUTCHours()), HH: () => String(date.getUTCHours()).padStart(2, '0'),
    mm: () => String(date.getUTCMinutes()).padStart(2, '0'),
  };
  return pattern.replace(/'([^']*)'|([a-zA-Z])\2*/g, (whole, quoted) => {
    if (quoted !== undefined) return quoted === '' ? "'" : quoted;
    if (!(whole in fields)) throw new Error(`a pattern field this check does not write: ${whole}`);
    return fields[whole]();
  });
}

function main() {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at < 0 ? fallback : args[at + 1];
  };
  const here = dirname(fileURLToPath(import.meta.url));
  const cldrDir = option('--cldr', '/usr/share/unicode/cldr/common');
  const catalogsDir = option('--catalogs', join(here, '..', '..', 'src', 'words', 'catalogs'));
  const checkOnly = args.includes('--check');

  const version = /cldrVersion CDATA #FIXED "([^"]+)"/.exec(readFileSync(join(cldrDir, 'dtd', 'ldml.dtd'), 'utf8'))?.[1];
  let status = 0;
  const differences = [];
  for (const [code, locale] of Object.entries(kLocales)) {
    const { section, faults } = cldrSection(loadChain(cldrDir, locale));
    if (faults.length > 0) {
      for (const fault of faults) console.error(`take_cldr: ${fault}`);
      status = 1;
      continue;
    }
    const fileName = join(catalogsDir, `${code}.json`);
    const before = readFileSync(fileName, 'utf8');
    const after = withSection(before, fileName, section);
    if (checkOnly) {
      if (after !== before) {
        console.error(`${fileName}: its "cldr" section is not what CLDR ${version} gives (node tools/words/take_cldr.mjs writes it)`);
        status = 1;
      }
    } else if (after !== before) {
      writeFileSync(fileName, after);
      console.log(`${fileName}: "cldr" section written from CLDR ${version}`);
    }
    differences.push(...intlDifferences(code, section));
  }
  if (!checkOnly) {
    console.log(`Node's Intl (ICU ${process.versions.icu}, CLDR ${process.versions.cldr}) beside CLDR ${version}: ` +
      (differences.length === 0 ? 'no difference' : `${differences.length} differences, the catalogs keep CLDR ${version}'s`));
    for (const difference of differences) console.log(`  ${difference}`);
  }
  process.exitCode = status;
}

main();
