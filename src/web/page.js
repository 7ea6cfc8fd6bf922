// The page: the form, the table, the chart and the downloads. Every file,
// figure and message comes from the module (src/web/page_api.cc), which
// runs the programs' own code in the page's worker (worker.js) and keeps
// the opened exercises there; nothing here reads or writes the formats. A
// file is made when it is first asked for (a download, the chart) and
// kept; the zip's files are made in the worker.

// A dump is a few hundred kilobytes; far larger files are surely not one
// and would only fill the page's memory.
const kMaxInputBytes = 64 * 1024 * 1024;
// How long one task may build rows: short enough that the page stays
// responsive while a long table is built, also on a slow phone, where the
// same time holds fewer rows.
const kMillisecondsPerPart = 12;
// About as many rows as the first screen shows: drawn first, on their own.
const kFirstPartRows = 16;
// How many messages one place shows before "Show all N messages": enough
// for a dump with a problem or two, few enough that a wrong file's hundreds
// do not bury the page.
const kShownProblems = 5;

const $ = (id) => document.getElementById(id);
const ui = {
  form: $('form'), drop: $('drop'), files: $('files'),
  year: $('year'), rest: $('rest'), zone: $('zone'), zoneHint: $('zone-hint'), sport: $('sport'), convert: $('convert'),
  status: $('status'), progressLine: $('progress-line'), progress: $('progress'),
  progressText: $('progress-text'), messages: $('messages'), messageList: $('message-list'),
  result: $('result'), table: $('exercises'),
  downloadAll: $('download-all'), chart: $('chart'), chartImage: $('chart-image'),
  chartCaption: $('chart-caption'), chartClose: $('chart-close'), pageNote: $('page-note'),
  zipFormats: $('zip-formats'), resultTitle: $('result-title'), chartNews: $('chart-news'),
  verdict: $('verdict'), verdictTitle: $('verdict-title'), verdictAdvice: $('verdict-advice'),
  verdictLine: $('verdict-line'), anyway: $('anyway'), anywaySummary: $('anyway-summary'),
  history: $('history'), historyLine: $('history-line'), historyImage: $('history-image'),
  rescue: $('rescue'), rescueTitle: $('rescue-title'), rescueWords: $('rescue-words'),
  rescueLine: $('rescue-line'), rescueButton: $('rescue-button'), rescued: $('rescued'),
  errorSummary: $('error-summary'), errorList: $('error-summary-list'), settings: $('settings'),
  settingsLine: $('settings-line'), settingsWords: $('settings-words'), settingsChange: $('settings-change'),
  resultState: $('result-state'), zipNews: $('zip-news'), language: $('language'),
  title: document.querySelector('title'),
};

// --- Words ------------------------------------------------------------------

// Every catalog (src/words/catalogs/*.json, put in by assemble_page.cmake),
// by language code. The page's own texts are the "page" section's phrases,
// the sports' names the "sport" section's; problems are worded from the
// "problem" section and the dates from "cldr". A phrase a catalog lacks is
// the source's, English, while that catalog is being written (the
// catalogs' check in CI holds each to every key).
const kCatalogs = JSON.parse($('catalogs').textContent);
const kSourceLanguage = 'en';
// Where the page keeps the person's choice; a browser may refuse storage.
const kLanguageKey = 'trellin-language';

let language = kSourceLanguage;
let pluralRules = new Intl.PluralRules(kSourceLanguage);

function phraseOf(id, code = language) {
  const dot = id.indexOf('.');
  const catalog = hasCatalog(code) ? kCatalogs[code] : undefined;
  const sectionName = id.slice(0, dot);
  const key = id.slice(dot + 1);
  const section = catalog && Object.hasOwn(catalog, sectionName) ? catalog[sectionName] : undefined;
  const phrase = section && Object.hasOwn(section, key) ? section[key] : undefined;
  if (phrase !== undefined || code === kSourceLanguage) return phrase;
  return phraseOf(id, kSourceLanguage);
}

function cldr(key) {
  return phraseOf('cldr.' + key);
}

// `whole` (a whole number) with the language's group separator, grouped
// only from minimumGroupingDigits + 3 digits on ("1234" in Spanish and
// Polish, "1 234" in French).
function wholeNumber(whole) {
  const digits = String(Math.abs(whole));
  const grouping = Number(cldr('minimumGroupingDigits') || 1);
  let written = digits;
  if (digits.length >= grouping + 3) {
    written = digits.replace(/\B(?=(\d{3})+$)/g, cldr('group'));
  }
  return (whole < 0 ? '-' : '') + written;
}

// `value` with `decimals` digits after the language's decimal separator.
function decimalNumber(value, decimals) {
  const [whole, fraction] = value.toFixed(decimals).split('.');
  return wholeNumber(Number(whole)) + (fraction ? cldr('decimal') + fraction : '');
}

// `at` ({year, month, day, weekday, hours, minutes}) written by the
// CLDR-style pattern `pattern` (the cldr section's dateLong, time ...), as
// the module writes its dates: d dd, M MM MMM MMMM (a month in a date), L
// LL LLL LLLL (standing alone), y yyyy, E (the day's short name) EEEE (its
// full name), H HH, m mm; '...' literal text, '' a quote.
function formatDate(pattern, at) {
  const digits = (value, run) => String(value).padStart(Math.min(run, 2), '0');
  let out = '';
  for (const [token] of pattern.matchAll(/'(?:[^']|'')*'|''|([A-Za-z])\1*|[^'A-Za-z]+/g)) {
    const letter = token[0];
    const run = token.length;
    if (letter === "'") out += token === "''" ? "'" : token.slice(1, -1).replaceAll("''", "'");
    else if (letter === 'd') out += digits(at.day, run);
    else if (letter === 'M' || letter === 'L') {
      const alone = letter === 'L' ? 'Alone' : '';
      out += run <= 2 ? digits(at.month, run) : cldr((run === 3 ? 'monthsShort' : 'monthsWide') + alone)[at.month - 1];
    } else if (letter === 'y') out += String(at.year).padStart(run === 2 ? 1 : run, '0');
    else if (letter === 'E') out += cldr(run >= 4 ? 'daysWide' : 'daysShort')[at.weekday];
    else if (letter === 'H') out += digits(at.hours, run);
    else if (letter === 'm') out += digits(at.minutes, run);
    else out += token;
  }
  return out;
}

// The phrase `id` ("section.key") filled from `values`, as parts: strings
// and the Nodes given as values. A plural phrase is chosen by
// values.count; "{name}" is values.name (a number written whole, with its
// grouping); "{name@section.key}" is the plural phrase section.key chosen
// by values.name, its {count} that number.
function phraseParts(id, values = {}) {
  let phrase = phraseOf(id);
  if (phrase === undefined) throw new Error('no phrase ' + id);
  if (typeof phrase === 'object') phrase = phrase[pluralRules.select(Number(values.count))] ?? phrase.other;
  const parts = [];
  let at = 0;
  for (const match of phrase.matchAll(/\{(\w+)(?:@([\w.]+))?\}/g)) {
    if (match.index > at) parts.push(phrase.slice(at, match.index));
    const value = values[match[1]];
    if (match[2]) parts.push(...phraseParts(match[2], { count: Number(value) }));
    else if (typeof value === 'number') parts.push(wholeNumber(value));
    else parts.push(value ?? '');
    at = match.index + match[0].length;
  }
  if (at < phrase.length) parts.push(phrase.slice(at));
  return parts;
}

// The phrase as a string.
function say(id, values) {
  return phraseParts(id, values).map((part) => (part instanceof Node ? part.textContent : part)).join('');
}

// The page's own phrase page.KEY.
function words(key, values) {
  return say('page.' + key, values);
}

// What each worded element says, kept so that a new language rewords it
// in place: {text: () => string or [parts], attributes: {name: () => string}}.
// A worded element is marked data-worded.
const wordings = new WeakMap();

function wordingOf(element) {
  if (!wordings.has(element)) {
    wordings.set(element, { text: null, attributes: {} });
    element.setAttribute('data-worded', '');
  }
  return wordings.get(element);
}

// `element`'s text, from `render` now and in every later language (in
// place of the phrase page.html marks it with, if any).
function word(element, render) {
  wordingOf(element).text = render;
  if (render !== staticWords) element.removeAttribute('data-words');
  sayText(element, render);
}

// `element`'s attribute `name`, from `render` now and in every later language.
function wordAttribute(element, name, render) {
  wordingOf(element).attributes[name] = render;
  element.setAttribute(name, render());
}

function sayText(element, render) {
  const said = render.call(element);
  if (Array.isArray(said)) element.replaceChildren(...said); else element.textContent = said;
}

function reword(element) {
  const wording = wordings.get(element);
  if (!wording) return;
  if (wording.text) sayText(element, wording.text);
  for (const [name, render] of Object.entries(wording.attributes)) element.setAttribute(name, render());
}

// Whether a catalog has the code `code` (never a name every object has,
// as "constructor": a code comes from the address and from storage).
function hasCatalog(code) {
  return Object.hasOwn(kCatalogs, code);
}

// The languages the switch lists, in their own names, in the catalogs'
// order (the assembler's, which the programs' --language follows).
function listedLanguages() {
  return Object.keys(kCatalogs).filter((code) => phraseOf('language.listed', code) === 'yes');
}

function storedLanguage() {
  try {
    return localStorage.getItem(kLanguageKey);
  } catch (error) {
    return null;
  }
}

function storeLanguage(code) {
  try {
    localStorage.setItem(kLanguageKey, code);
  } catch (error) {
    // Not remembered where the browser refuses storage; the page works on.
  }
}

// The language to start in: ?lang=CODE (any catalog, the pseudo-language
// too), the one chosen before, else the first of the browser's languages
// the page has by its primary subtag ("pt-BR": pt), else English.
function startLanguage() {
  const asked = new URLSearchParams(location.search).get('lang');
  if (asked && hasCatalog(asked)) return asked;
  const stored = storedLanguage();
  if (stored && hasCatalog(stored)) return stored;
  const listed = listedLanguages();
  for (const tag of navigator.languages || [navigator.language]) {
    const primary = String(tag).split('-')[0].toLowerCase();
    if (listed.includes(primary)) return primary;
  }
  return kSourceLanguage;
}

function setLanguage(code) {
  language = code;
  pluralRules = new Intl.PluralRules(code === 'qps' ? kSourceLanguage : code);
  document.documentElement.lang = code;
}

// Every worded element in the new language, a part at a time, each part a
// task of at most about kMillisecondsPerPart; resolves once all are.
async function rewordPage() {
  const elements = document.querySelectorAll('[data-worded]');
  let partStart = performance.now();
  for (const element of elements) {
    reword(element);
    if (performance.now() - partStart > kMillisecondsPerPart) {
      await nextTask();
      partStart = performance.now();
    }
  }
}

setLanguage(startLanguage());

// The element page.html marks data-words="KEY" says page.KEY.
function staticWords() {
  return words(this.dataset.words);
}

for (const element of document.querySelectorAll('[data-words]')) word(element, staticWords);

// The shown result: its exercises, the blob: URLs made for it (revoked
// when the next result replaces it), the exercise whose chart is open (-1:
// none) and the row group of the month its last row was added to.
let shown = { exercises: [], urls: [], chartIndex: -1, group: null };
let converterReady = false;
// What trellin-export writes, from the module's table once it started: the
// format names in the order a row and the zip offer them (the files for
// training software, the recommended one first, then the extras; the chart
// is the "svg" file), those for training software, and the media type of
// every download by its format name, "hrm" and "zip", and the label of
// each file's link.
let formatNames = [];
let softwareFormats = [];
let mediaTypes = {};
let formatLabels = {};

// The status line says what `render` gives (a string, or a function that
// words it: it is then reworded in a new language).
function setStatus(render, isProblem) {
  word(ui.status, typeof render === 'function' ? render : () => render);
  ui.status.classList.toggle('problem', Boolean(isProblem));
}

// A failure of the page itself (the module could not start, or stopped):
// said on the page, never left to a blank screen.
function showFailure(text) {
  converterReady = false;
  ui.convert.disabled = true;
  setStatus(text, true);
}

// --- The converter, in its worker -----------------------------------------

// The module in a worker made from the page's inert worker script, one
// message per call: call(name, args, onProgress) resolves to what the
// module's function `name` (or the worker's own, see worker.js) gives.
class Converter {
  constructor(onReady, onFailure) {
    const text = $('worker-script').textContent;
    const url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    this.pending = new Map();
    this.nextId = 1;
    this.started = false;
    this.onFailure = onFailure;
    this.worker = new Worker(url);
    this.worker.onmessage = (event) => {
      const message = event.data;
      if (message.ready) {
        URL.revokeObjectURL(url);
        this.started = true;
        onReady();
      } else if (message.aborted !== undefined) {
        this.fail(() => words('status.stoppedOld', { why: message.aborted }));
      } else {
        this.answer(message);
      }
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      const started = this.started;
      const what = () => event.message || words('status.workerFailed');
      this.fail(() => words(started ? 'status.stopped' : 'status.notStarted', { why: what() }));
    };
  }

  call(name, args, onProgress) {
    // A stopped worker answers nothing: a call then would wait for ever.
    if (this.failure) return Promise.reject(new ConverterProblem(this.failure));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, onProgress });
      this.worker.postMessage({ id, name, args, wantsProgress: Boolean(onProgress) });
    });
  }

  answer(message) {
    const call = this.pending.get(message.id);
    if (!call) return;
    if (message.progress) {
      call.onProgress(...message.progress);
      return;
    }
    this.pending.delete(message.id);
    if (message.error !== undefined) call.reject(new ConverterProblem(message.error));
    else call.resolve(message.result);
  }

  // The worker is of no more use: every call waiting fails, and the page
  // says why (`render` words it).
  fail(render) {
    this.failure = render;
    this.worker.terminate();
    for (const call of this.pending.values()) call.reject(new ConverterProblem(render()));
    this.pending.clear();
    this.onFailure(render);
  }
}

// What the converter's worker answered instead of a result.
class ConverterProblem extends Error {}

// What went wrong, for a phrase's {why}: an input's problem or the
// converter's in the page's words, anything else as the browser says it.
function whyOf(error) {
  return error instanceof InputProblem ? error.words() : error instanceof Error ? error.message : String(error);
}

async function onConverterReady() {
  try {
    if (language !== kSourceLanguage && await useLanguageInModule(language)) chartLanguage = language;
    fillZoneList(await converter.call('zoneChoices', []));
    fillSportList(await converter.call('sports', []));
    useFormats(await converter.call('formats', []), await converter.call('mediaTypes', []));
    describeSettings();
    converterReady = true;
    ui.convert.disabled = false;
    setStatus(() => words('status.ready'));
  } catch (error) {
    showFailure(() => words('status.notStarted', { why: error.message }));
  }
}

window.addEventListener('error', (event) => {
  showFailure(() => words('status.pageFailed', { why: event.message }));
});
window.addEventListener('unhandledrejection', (event) => {
  showFailure(() => words('status.pageFailed', { why: String(event.reason) }));
});

// --- The time zone list --------------------------------------------------

function addOptions(labelKey, values, makeOption) {
  const group = document.createElement('optgroup');
  wordAttribute(group, 'label', () => words(labelKey));
  for (const value of values) group.append(makeOption(value));
  ui.zone.append(group);
}

function fillZoneList(choices) {
  const names = choices.zones;
  addOptions('form.zoneGroupZones', names, (name) => new Option(name, 'zone:' + name));
  addOptions('form.zoneGroupOffsets', choices.offsets,
             (offset) => new Option('UTC' + offset, 'offset:' + offset));
  let browserZone = '';
  try {
    browserZone = Intl.DateTimeFormat().resolvedOptions().timeZone || '';
  } catch (error) {
    browserZone = '';
  }
  if (browserZone && names.includes(browserZone)) {
    ui.zone.value = 'zone:' + browserZone;
    return;
  }
  ui.zone.value = 'zone:UTC';
  word(ui.zoneHint, () => words(browserZone ? 'form.zoneNotListed' : 'form.zoneNotSaid',
                                { zone: browserZone, utc: 'UTC' }));
  ui.zoneHint.classList.add('note');
  // A zone the person must choose is not folded away on a phone.
  showSettings();
}

// The export's --sport values, each named by the catalog's sport section,
// the export's default chosen.
function fillSportList(sports) {
  for (const sport of sports) {
    const option = new Option('', sport.value, sport.byDefault, sport.byDefault);
    word(option, () => sportName(sport.value));
    ui.sport.append(option);
  }
}

function sportName(value) {
  return say('sport.' + value);
}

// The zip's checkboxes in the guide's two groups: the files for training
// software, the recommended one first, ticked and marked so, then the
// others, unticked.
function useFormats(formats, otherMediaTypes) {
  const forSoftware = formats.filter((format) => format.use === 'training software')
      .sort((a, b) => Number(b.recommended) - Number(a.recommended));
  const others = formats.filter((format) => format.use !== 'training software');
  formatNames = [...forSoftware, ...others].map((format) => format.name);
  softwareFormats = forSoftware.map((format) => format.name);
  mediaTypes = { ...otherMediaTypes };
  formatLabels = { hrm: 'HRM' };
  for (const format of formats) {
    mediaTypes[format.name] = format.mediaType;
    formatLabels[format.name] = format.label;
  }
  ui.zipFormats.append(formatGroup('result.zipSoftware', forSoftware),
                       formatGroup('result.zipAlso', others));
}

// A fieldset of a checkbox per format, each with its label (and the
// recommended one with its hint) as one piece that never breaks.
function formatGroup(titleKey, formats) {
  const group = document.createElement('fieldset');
  group.className = 'format-group';
  const legend = document.createElement('legend');
  word(legend, () => words(titleKey));
  group.append(legend);
  for (const format of formats) {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'with-' + format.name;
    box.value = format.name;
    box.checked = format.recommended;
    const label = document.createElement('label');
    label.append(box, ' ' + format.label);
    const choice = document.createElement('span');
    choice.className = 'format-choice';
    choice.append(label);
    if (format.recommended) {
      const hint = document.createElement('span');
      hint.className = 'hint';
      hint.id = box.id + '-hint';
      word(hint, () => words('result.recommended'));
      box.setAttribute('aria-describedby', hint.id);
      choice.append(' ', hint);
    }
    group.append(choice, '\n');
  }
  return group;
}

// The export's options for the chosen zone, as its command line has them.
function zoneArguments() {
  const [kind, value] = ui.zone.value.split(/:(.*)/s);
  return kind === 'offset' ? ['--utc-offset', value] : ['--time-zone', value];
}

// --- The form --------------------------------------------------------------

// The form's two numbers: their range and, for each way a value can be
// wrong, the message that says how to put it right (as the GOV.UK Design
// System words them: what to do, with an example, no full stop).
// Each message's phrase is page.field.KEY, filled with the field's min,
// max and example; the hint's is page.form.KEY.
const kNumberFields = {
  year: {
    min: 1980, max: 2079, example: 2005, hint: 'yearHint',
    empty: 'yearEmpty', decimal: 'yearDecimal', letters: 'yearLetters', short: 'yearShort',
    range: 'yearRange',
  },
  rest: {
    min: 0, max: 250, example: 52, hint: 'restHint',
    empty: 'restEmpty', decimal: 'restDecimal', letters: 'restLetters', range: 'restRange',
  },
};

// A field's numbers as its phrases take them: years are never grouped.
function fieldValues(field) {
  return { min: String(field.min), max: String(field.max), example: String(field.example) };
}

for (const [id, field] of Object.entries(kNumberFields)) {
  word($(id + '-hint'), () => words('form.' + field.hint, fieldValues(field)));
}

// The whole number typed in `input` (leading and trailing spaces
// forgiven), or the message of its mistake: {value} or {problem} (a
// function that words it).
function readNumber(input) {
  const field = kNumberFields[input.id];
  const text = input.value.trim();
  const refused = (key) => ({ problem: () => words('field.' + field[key], fieldValues(field)) });
  if (text === '') return refused('empty');
  if (/^[-+]?\d*[.,]\d*$/.test(text) && /\d/.test(text)) return refused('decimal');
  if (/^-\d+$/.test(text)) return refused('range');
  if (!/^\d+$/.test(text)) return refused('letters');
  // "05" for 2005: the year's other digits are not the page's to guess.
  if (field.short && text.replace(/^0+(?=\d{4})/, '').length < 4) return refused('short');
  const value = Number(text);
  return value >= field.min && value <= field.max ? { value } : refused('range');
}

// The year and the resting heart rate as the form holds them, each field
// marked: {year, rest} (null where refused) and the refusals [{input,
// problem}].
function readDumpValues() {
  const refusals = [];
  const values = {};
  for (const input of [ui.year, ui.rest]) {
    const read = readNumber(input);
    markField(input, read.problem || null);
    if (read.problem) refusals.push({ input, problem: read.problem });
    values[input.id] = read.problem ? null : read.value;
  }
  return { ...values, refusals };
}

// `input` refused with `problem` (a function that words it) between its
// hint and itself (in INPUT_ID-error, which its aria-describedby names,
// after "Error:" for a screen reader), or fine with null.
function markField(input, problem) {
  const error = $(input.id + '-error');
  input.setAttribute('aria-invalid', String(problem !== null));
  error.hidden = problem === null;
  word(error, () => {
    if (problem === null) return '';
    const prefix = document.createElement('span');
    prefix.className = 'visually-hidden';
    prefix.textContent = words('form.errorPrefix') + ' ';
    return [prefix, problem()];
  });
  if (problem !== null && ui.settings.contains(input)) showSettings();
}

// The refusals [{input, problem}] above the form: more than one gives the
// summary, a link to each field; any gives the page's title its "Error: ".
function showRefusals(refusals) {
  const refused = refusals.length > 0;
  word(ui.title, () => (refused ? words('document.errorTitle', { title: words('document.title') })
                                : words('document.title')));
  ui.errorSummary.hidden = refusals.length < 2;
  ui.errorList.replaceChildren(...(refusals.length < 2 ? [] : refusals.map(({ input, problem }) => {
    const link = document.createElement('a');
    link.href = '#' + input.id;
    word(link, problem);
    link.addEventListener('click', (event) => {
      event.preventDefault();
      focusField(input);
    });
    const item = document.createElement('li');
    item.append(link);
    return item;
  })));
}

// Focus on `input` with its label in view above it, as a summary's link
// takes a person there.
function focusField(input) {
  input.focus({ preventScroll: true });
  (input.labels[0] || input).scrollIntoView({ block: 'start' });
}

// Focus on the summary of several refusals, focusable only while it has
// focus (a click in it later does not take focus).
function focusSummary() {
  ui.errorSummary.tabIndex = -1;
  ui.errorSummary.addEventListener('blur', () => ui.errorSummary.removeAttribute('tabindex'), { once: true });
  ui.errorSummary.focus();
}

// The settings with a default, in one line on a narrow screen: what they
// are now, and their fields once Change is pressed (or one of them needs
// a word).
function describeSettings() {
  // 0 is what the field's hint asks for when the rate is not known.
  const rest = ui.rest.value.trim();
  const zone = ui.zone.selectedOptions[0]?.text || '';
  const sport = ui.sport.value;
  word(ui.settingsWords, () => words('form.settingsLine', {
    rest: rest === '' || rest === '0' ? words('form.settingsRestNotGiven') : words('unit.bpm', { rate: rest }),
    zone, sport: sport ? sportName(sport) : '',
  }));
}

word(ui.settingsChange, () => {
  const what = document.createElement('span');
  what.className = 'visually-hidden';
  what.textContent = ' ' + words('form.settingsChangeWhat');
  return [words('form.settingsChange'), what];
});

function showSettings() {
  ui.settings.hidden = false;
  ui.settingsLine.hidden = true;
}

ui.settingsChange.addEventListener('click', () => {
  showSettings();
  ui.rest.focus();
});

// Once Convert ended, focus goes to what came of it: the summary of
// several refused fields, the one refused field, the verdict on a file
// that is no dump, the result's heading, or the status that says why
// there is none.
function focusOutcome() {
  if (!ui.errorSummary.hidden) {
    focusSummary();
    return;
  }
  const refused = ui.form.querySelector('[aria-invalid=true]');
  const outcome = !ui.verdict.hidden ? ui.verdictTitle : !ui.rescue.hidden ? ui.rescueTitle
                  : ui.result.hidden ? ui.status : ui.resultTitle;
  if (refused) focusField(refused); else outcome.focus();
}

// A working button stays focusable: a disabled one drops focus to the body.
function setWorking(button, working) {
  button.setAttribute('aria-disabled', String(working));
}

function isWorking(button) {
  return button.getAttribute('aria-disabled') === 'true';
}

function isExerciseFile(file) {
  return /\.hrm$/i.test(file.name);
}

// What the chosen files ask for: {dump} or {exerciseFiles}; null, with the
// reason added to `problems`, when they make no sense together.
function readChoice(files, problems) {
  if (files.length === 0) {
    problems.push(() => words('field.filesNone'));
    return null;
  }
  for (const file of files) {
    if (file.size > kMaxInputBytes) {
      const size = Math.round(file.size / 1048576);
      problems.push(() => words('field.filesTooLarge',
                                { file: file.name, size: words('unit.megabytes', { size }) }));
      return null;
    }
  }
  if (files.every(isExerciseFile)) return { exerciseFiles: files };
  if (files.length === 1) return { dump: files[0] };
  problems.push(() => words('field.filesMixed'));
  return null;
}

// A problem with the user's input, said as it is, with nothing to reload:
// `render` words it.
class InputProblem extends Error {
  constructor(render) {
    super(render());
    this.words = render;
  }
}

async function readBytes(file) {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    throw new InputProblem(() => words('status.unreadable', { file: file.name, why: error.message }));
  }
}

// Each chosen file's bytes, read once as soon as it is chosen, so that
// Convert need not wait for the disk; a file that cannot be read says so
// when Convert asks for it.
const readingOf = new WeakMap();

function bytesOf(file) {
  if (!readingOf.has(file)) readingOf.set(file, readBytes(file));
  return readingOf.get(file);
}

ui.files.addEventListener('change', () => {
  for (const file of ui.files.files) {
    if (file.size <= kMaxInputBytes) bytesOf(file).catch(() => {});
  }
});

// Once the page has been drawn with what it holds now, and what else
// waited for that drawing has run.
function nextPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => setTimeout(resolve, 0), 0)));
}

// Lets the page's thread draw and answer between two parts of a long job.
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(null);
  });
}

// How far a job is: `text` (a function that words it) beside a bar at
// `done` of `count`, a moving bar while the count is not known; hidden by
// showProgress(null).
function showProgress(text, done, count) {
  ui.progressLine.hidden = text === null;
  if (text === null) return;
  word(ui.progressText, text);
  if (count > 0) {
    ui.progress.max = count;
    ui.progress.value = done;
  } else {
    ui.progress.removeAttribute('value');
  }
}

// True once the result or the refusal is on show; false when ignored.
async function onConvert(event) {
  event.preventDefault();
  if (!converterReady || isWorking(ui.convert)) return false;
  const problems = [];
  const files = Array.from(ui.files.files);
  const choice = readChoice(files, problems);
  markField(ui.files, choice ? null : problems[0]);
  const refusals = choice ? [] : [{ input: ui.files, problem: problems[0] }];
  let values = { year: null, rest: null };
  if (!choice || choice.dump) {
    values = readDumpValues();
    refusals.push(...values.refusals);
  }
  showRefusals(refusals);
  // A Convert replaces whatever an update was making, and the rescue of the
  // dump it replaces is no longer offered.
  const mine = ++generation;
  ui.rescue.hidden = true;
  if (refusals.length > 0) {
    clearResult();
    // Each message is said once: by the field or the summary that takes focus.
    setStatus(() => '');
    return true;
  }
  setWorking(ui.convert, true);
  // Only the result is busy, so that the status is announced.
  ui.result.setAttribute('aria-busy', 'true');
  setStatus(() => (choice.dump ? words('status.converting', { file: choice.dump.name })
                                : words('status.readingFiles')));
  try {
    await takeTurn(async () => {
      if (mine !== generation) return;
      const started = performance.now();
      const result = choice.dump ? await convertDump(choice.dump, values.year, values.rest)
                                 : await readExerciseFiles(choice.exerciseFiles);
      await showResult(result);
      showOutcome(result, (performance.now() - started) / 1000);
    });
    return true;
  } finally {
    // A rescue asked after it keeps the result busy until its own end.
    if (mine === generation) {
      showProgress(null);
      ui.result.removeAttribute('aria-busy');
    }
    setWorking(ui.convert, false);
    // The form may have changed while it ran.
    followForm();
  }
}

// The status once a result is shown, marked as a problem when the file is
// no dump, is cut or too short, or gave nothing; after an update, "Updated: ".
function showOutcome(result, seconds, updated = false) {
  const count = result.exercises.length;
  const messageCount = result.problems.length +
      result.exercises.reduce((sum, exercise) => sum + exercise.problems.length, 0);
  const values = () => ({
    exercises: count, messages: messageCount,
    seconds: words('unit.seconds', { seconds: decimalNumber(seconds, 1) }),
    holds: offer ? Number(offer.values.seemsToHold) : 0,
  });
  const aboutTheDump = result.problems.some((problem) => problem.subject === 'dump');
  const offer = rescueOf(result);
  const withMessages = messageCount === 0 ? '' : 'WithMessages';
  let key;
  let isProblem = true;
  if (verdictOf(result)) {
    key = 'outcome.notADump' + withMessages;
  } else if (offer) {
    key = count > 0 ? 'outcome.seemsToHold' : 'outcome.noneSeemsToHold';
  } else if (count > 0) {
    key = 'outcome.exercises' + withMessages;
    isProblem = aboutTheDump;
  } else {
    key = messageCount > 0 ? 'outcome.noneSeeMessages' : 'outcome.noneInDump';
  }
  setStatus(() => (updated ? words('status.updated', { outcome: words(key, values()) }) : words(key, values())),
            isProblem);
}

// --- Results that follow the form --------------------------------------------

// One job at a time uses the worker's engine (a Convert, a rescue, an
// update), in the order asked: each one's calls then reach the worker
// after those of the job before, so the engine holds the last job's
// exercises. `generation` counts the Converts and rescues: an update
// asked before the latest of them has nothing to update.
let engineTurn = Promise.resolve();
let generation = 0;
// An update asked and not started yet (it reads the form when it starts,
// so one is enough), and one running.
let updateQueued = false;
let updateRunning = false;
// The refusals [{input, problem}] that leave the result on show out of
// date, or null.
let outOfDate = null;

function takeTurn(work) {
  const turn = engineTurn.then(work);
  engineTurn = turn.catch(() => {});
  return turn;
}

function isUpdating() {
  return changeWaiting !== null || updateQueued || updateRunning;
}

// Resolves once no update is asked or running, nor a change waiting to ask
// for one.
async function whenUpdated() {
  while (isUpdating()) await (changeWaiting ?? engineTurn);
}

// Once the year, the resting heart rate, the zone or the sport changed:
// the result on show made again with them, once the jobs before are done.
function followForm() {
  if (updateQueued) return;
  const mine = generation;
  updateQueued = true;
  if (formDiffers() && !isWorking(ui.convert)) markResultState('updating');
  takeTurn(async () => {
    updateQueued = false;
    updateRunning = true;
    try {
      await updateResult(mine);
    } finally {
      updateRunning = false;
      if (!isUpdating() && !outOfDate) markResultState(null);
    }
  }).catch((error) => {
    clearResult();
    setStatus(() => (error instanceof InputProblem ? error.words()
                     : words('status.updateFailed', { why: whyOf(error) })), true);
  });
}

// Whether the form holds other values than those the result on show was
// made with (a refused value is another).
function formDiffers() {
  const made = shown.values;
  if (!shown.source) return false;
  if (ui.sport.value !== made.sport || ui.zone.value !== made.zone) return true;
  return Boolean(shown.source.dump) &&
      (readNumber(ui.year).value !== made.year || readNumber(ui.rest).value !== made.rest);
}

// The result on show made again with the form's values, when they are not
// those it was made with: a new year or resting heart rate converts the
// dump again, a new zone or sport only opens its exercise files again. A
// refused value leaves the result as it is, marked out of date.
async function updateResult(mine) {
  const source = shown.source;
  if (mine !== generation || !source) return;
  const values = { ...shown.values, sport: ui.sport.value, zone: ui.zone.value };
  if (source.dump) {
    const read = readDumpValues();
    showRefusals(read.refusals);
    if (read.refusals.length > 0) {
      outOfDate = read.refusals;
      markResultState('out-of-date');
      const refusals = read.refusals;
      setStatus(() => [...refusals.map((refusal) => words('status.refusal', { problem: refusal.problem() })),
                       words(refusals.length === 1 ? 'status.correctIt' : 'status.correctThem')].join(' '),
                true);
      return;
    }
    values.year = read.year;
    values.rest = read.rest;
  }
  const wasOutOfDate = outOfDate;
  outOfDate = null;
  const before = shown.values;
  const reconvert = values.year !== before.year || values.rest !== before.rest;
  if (!reconvert && values.sport === before.sport && values.zone === before.zone) {
    if (wasOutOfDate) setStatus(() => words('status.matchesAgain'));
    return;
  }
  markResultState('updating');
  ui.result.setAttribute('aria-busy', 'true');
  setStatus(() => words('status.updating'));
  try {
    const started = performance.now();
    let result;
    if (!source.dump) {
      result = await openAll(source.inputs, source.problems);
      result.source = source;
    } else if (reconvert) {
      result = await convertDump(source.dump.file, values.year, values.rest, source.dump.bytes);
      result.source.dump.rescued = source.dump.rescued;
      if (source.dump.rescued) result.rescued = source.dump.rescued;
    } else {
      result = await reopenConversion(source, values.year, values.rest);
    }
    if (mine !== generation) return;
    if (await showUpdate(result, mine)) showOutcome(result, (performance.now() - started) / 1000, true);
  } finally {
    showProgress(null);
    if (!isWorking(ui.convert) && !isWorking(ui.rescueButton)) ui.result.removeAttribute('aria-busy');
  }
}

// The result on show marked as being made again ('updating'), out of date
// ('out-of-date': a field is refused), or neither (null), in a line that
// stays in view above the rows.
function markResultState(state) {
  ui.result.classList.toggle('updating', state === 'updating');
  ui.result.classList.toggle('out-of-date', state === 'out-of-date');
  ui.resultState.hidden = state === null;
  if (state === 'updating') {
    word(ui.resultState, () => words('updating.note'));
  } else if (state === 'out-of-date') {
    const field = outOfDate[0].input;
    word(ui.resultState, () => {
      const link = document.createElement('a');
      link.href = '#' + field.id;
      link.textContent = words(field.labels[0].dataset.words);
      link.addEventListener('click', (event) => {
        event.preventDefault();
        focusField(field);
      });
      return phraseParts('page.updating.outOfDate', { field: link });
    });
  } else {
    word(ui.resultState, () => '');
  }
}

// Where the person is in the list: the first row in view and its place
// on the screen, or null when no row is in view.
function rowInView() {
  for (const row of ui.table.querySelectorAll('tr.exercise')) {
    const box = row.getBoundingClientRect();
    if (box.bottom > 0) return box.top < window.innerHeight ? { index: row.dataset.index, top: box.top } : null;
  }
  return null;
}

// The updated result in place of the one on show: its rows are built a
// part at a time in a table of their own, while the old rows stay on show
// (and `shown` stays theirs between the parts), then put in at once, the
// row in view where it was and the exercise open at the same place in the
// dump (a new year renames every file). False when a Convert came first.
async function showUpdate(result, mine) {
  const history = result.history || { exercises: 0, months: [] };
  const live = ui.table;
  const staging = document.createElement('table');
  const old = shown;
  const building = { ...shown, exercises: result.exercises, group: null };
  const builtIn = language;
  let index = 0;
  while (index < result.exercises.length) {
    const partStart = performance.now();
    shown = building;
    ui.table = staging;
    try {
      do {
        addRow(result.exercises[index], index, history);
        ++index;
      } while (index < result.exercises.length && performance.now() - partStart < kMillisecondsPerPart);
    } finally {
      shown = old;
      ui.table = live;
    }
    await nextTask();
    if (mine !== generation) return false;
  }
  const place = rowInView();
  const scrolled = window.scrollY;
  const openIndex = shown.chartIndex;
  // Focus in the list stays where it was: on the chart, or on the name of
  // the same exercise.
  const chartHadFocus = ui.chart.contains(document.activeElement);
  const focusedRow = document.activeElement.closest('tr.exercise')?.dataset.index;
  replaceShown(result, { update: true });
  live.append(...staging.tBodies);
  // Rows built while the language was switched speak the new one too.
  if (language !== builtIn) rewordPage();
  ui.result.hidden = result.exercises.length === 0;
  showHistory(history);
  showHistoryChart(history);
  showNotes(result);
  const row = place && rowOf(place.index);
  if (row) window.scrollBy(0, row.getBoundingClientRect().top - place.top);
  else window.scrollTo(0, scrolled);
  if (openIndex >= 0 && openIndex < result.exercises.length) openExercise(openIndex, chartHadFocus);
  if (focusedRow !== undefined) rowOf(focusedRow)?.querySelector('.show-chart')?.focus({ preventScroll: true });
  return true;
}

// The form's values followed once a result is on show, each change once
// the press that made it (leaving a field for Convert, say) has ended: a
// field's message then moves nothing under the pointer, and a Convert
// pressed comes first.
// A press released outside the window may never say so: a change waits
// for it at most kPressWaitMilliseconds.
const kPressWaitMilliseconds = 1000;
let pointerIsDown = false;
document.addEventListener('pointerdown', () => { pointerIsDown = true; }, true);
for (const type of ['pointerup', 'pointercancel']) {
  document.addEventListener(type, () => { pointerIsDown = false; }, true);
}
window.addEventListener('blur', () => { pointerIsDown = false; });

// A change made and not yet followed: a promise that resolves once it is
// (an update then asked), so that a download pressed with the very press
// that ended the change waits for the update; null when none waits.
let changeWaiting = null;
let changeFollowed = null;

function onFormChange() {
  if (changeWaiting === null) changeWaiting = new Promise((resolve) => { changeFollowed = resolve; });
  if (pointerIsDown) {
    const go = () => {
      document.removeEventListener('pointerup', go, true);
      clearTimeout(timer);
      pointerIsDown = false;
      onFormChange();
    };
    document.addEventListener('pointerup', go, true);
    const timer = setTimeout(go, kPressWaitMilliseconds);
    return;
  }
  setTimeout(() => {
    describeSettings();
    followForm();
    changeWaiting = null;
    changeFollowed();
  }, 0);
}

for (const field of [ui.year, ui.rest, ui.zone, ui.sport]) field.addEventListener('change', onFormChange);

// A download asked of a result being updated waits for the new one, then
// is the same file of the exercise at the same place; one asked of a result
// out of date takes the person to the field to correct.
ui.result.addEventListener('click', (event) => {
  const link = event.target.closest('.links a');
  if (!link || (!isUpdating() && !outOfDate)) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  if (outOfDate) {
    focusField(outOfDate[0].input);
    return;
  }
  const index = link.closest('tr.exercise').dataset.index;
  const format = link.dataset.format;
  whenUpdated().then(() => {
    if (outOfDate) return;
    const again = rowOf(index)?.querySelector('.links a[data-format="' + format + '"]');
    if (again) {
      again.focus({ preventScroll: true });
      again.click();
    }
    else setStatus(() => words('status.noFile', { format: formatLabels[format] }), true);
  });
}, true);

// A file name that may break before its dots and nowhere else
// ("0521021201" / ".hrm"), never inside its digits.
function nameWithBreaks(name) {
  const parts = [];
  name.split(/(?=\.)/).forEach((part, index) => {
    if (index > 0) parts.push(document.createElement('wbr'));
    parts.push(part);
  });
  return parts;
}

// --- Running the programs' code -------------------------------------------

// `bytes`: the file's own unless given (a rescued copy of them).
async function convertDump(file, year, rest, bytes = undefined) {
  const given = bytes;
  if (bytes === undefined) bytes = await bytesOf(file);
  showProgress(() => words('progress.converting'), 0, 0);
  const converted = await converter.call('convertDump', [file.name, bytes, year % 100, rest],
      (done, count) => showProgress(() => words('progress.convertingExercise', { done, count }), done, count));
  return reopenConversion({ dump: { file, bytes: given }, converted }, year, rest);
}

// The exercise files of a conversion (`source`: {dump: {file, bytes}, converted}) opened
// with the form's sport and zone, as convertDump gives them.
async function reopenConversion(source, year, rest) {
  const { dump, converted } = source;
  const result = await openAll(converted.files, converted.problems);
  result.speaksOfConfigFile = converted.speaksOfConfigFile;
  result.dumpFileName = dump.file.name;
  result.dump = { file: dump.file, year, rest };
  result.source = source;
  if (dump.rescued) result.rescued = dump.rescued;
  result.values.year = year;
  result.values.rest = rest;
  if (converted.dumpName !== dump.file.name && converted.speaksOfDumpName) {
    result.dumpStandIn = converted.dumpName;
  }
  return result;
}

// Converts the dump of the result on show as rescueDump (page_api.cc) gives
// it: its whole records up to the last that looks like an exercise.
async function onRescue() {
  const { file, year, rest } = shown.dump;
  const mine = ++generation;
  setWorking(ui.rescueButton, true);
  ui.result.setAttribute('aria-busy', 'true');
  setStatus(() => words('status.rescuing', { file: file.name }));
  try {
    await takeTurn(async () => {
      if (mine !== generation) return;
      const started = performance.now();
      const rescued = await converter.call('rescueDump', [await bytesOf(file)]);
      const result = await convertDump(file, year, rest, rescued.bytes);
      result.rescued = rescued.records;
      result.source.dump.rescued = rescued.records;
      await showResult(result);
      showOutcome(result, (performance.now() - started) / 1000);
    });
  } finally {
    // A Convert asked after it keeps the result busy until its own end.
    if (mine === generation) {
      showProgress(null);
      ui.result.removeAttribute('aria-busy');
    }
    setWorking(ui.rescueButton, false);
    followForm();
  }
}

async function readExerciseFiles(files) {
  const inputs = [];
  const problems = [];
  for (const file of files) {
    const twin = inputs.find((input) => outputStem(input.name) === outputStem(file.name));
    if (twin && twin.name === file.name) {
      problems.push({ words: () => words('messages.twice', { file: file.name }) });
      continue;
    }
    if (twin) {
      problems.push({ words: () => words('messages.sameNames', { file: file.name, other: twin.name }) });
      continue;
    }
    inputs.push({ name: file.name, bytes: await bytesOf(file) });
    const done = inputs.length;
    showProgress(() => words('progress.readingFile', { done, count: files.length }), done, files.length);
  }
  const result = await openAll(inputs, problems);
  result.source = { inputs, problems };
  return result;
}

// What the outputs of an exercise file are named after, as trellin-export
// names them (a final .hrm of any case dropped), in lower case: names that
// differ only in case are one name in a zip opened on most computers.
function outputStem(name) {
  return name.replace(/\.hrm$/i, '').toLowerCase();
}

// The subjects whose problems stand in the row of the exercise file they
// name (problem.h's names); all others, and those naming a file without a
// row, stand above the table.
const kRowSubjects = ['record', 'exercise-file'];

function isAbout(problem, exerciseName) {
  return kRowSubjects.includes(problem.subject) && problem.fileName === exerciseName;
}

// Whether two of the module's problems are one: the same kind about the
// same file with the same values (the conversion and the export may both
// say it).
function isSameProblem(one, other) {
  return one.kind !== undefined && one.kind === other.kind && one.fileName === other.fileName &&
      JSON.stringify(one.values) === JSON.stringify(other.values);
}

// Every exercise file opened in the worker's engine (page_api.cc's
// openExercises: each read and checked there once, for every format), in
// time order, with its row's figures (null for a file that cannot be read),
// `formats` (those it can be written in) and its problems: those of
// `problems` about it, then those its exports have with it (a line said
// by the conversion too, once). `problems` are the module's {subject,
// fileName, kind, text} and the page's own {text}; those about no exercise
// file stay the result's, with the history of them all.
async function openAll(inputs, problems) {
  const values = { sport: ui.sport.value, zone: ui.zone.value };
  const exportOptions = ['--sport', values.sport, ...zoneArguments()];
  showProgress(() => words('status.readingFiles'), 0, 0);
  const opened = await converter.call('openExercises', [inputs, exportOptions]);
  const bytesByName = new Map(inputs.map((input) => [input.name, input.bytes]));
  const exercises = opened.exercises.map((read) => {
    const own = problems.filter((problem) => isAbout(problem, read.name));
    const fromExports = read.problems.filter((problem) => !own.some((known) => isSameProblem(known, problem)));
    return {
      name: read.name, figures: read.figures, formats: read.formats,
      problems: [...own, ...fromExports], speaksOfConfigFile: read.speaksOfConfigFile,
      files: { hrm: { name: read.name, bytes: bytesByName.get(read.name) } }, making: {},
    };
  });
  const aboveTheTable = [...problems.filter(
      (problem) => !exercises.some((exercise) => isAbout(problem, exercise.name))), ...opened.problems];
  const first = exercises[0];
  if (first && first.formats.includes('svg')) fileOf(first, 'svg');
  return { exercises, problems: aboveTheTable, history: opened.history, values };
}

// The exercise's file in `format` ({name, bytes}, or null when the export
// makes none), made in the worker from its opened exercise when first
// asked for, and kept.
function fileOf(exercise, format) {
  if (!exercise.making[format]) {
    // A chart drawn in a language switched from since is not kept.
    const drawnIn = chartLanguage;
    exercise.making[format] = exercise.files[format]
        ? Promise.resolve(exercise.files[format])
        : converter.call('exerciseFile', [exercise.name, format]).then((file) => {
          if (format === 'svg' && drawnIn !== chartLanguage) return fileOf(exercise, format);
          exercise.files[format] = file;
          return file;
        }, (error) => {
          // Not kept: the next ask tries again.
          delete exercise.making[format];
          throw error;
        });
  }
  return exercise.making[format];
}

// --- Showing the result ---------------------------------------------------

function urlFor(bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  shown.urls.push(url);
  return url;
}

// The file's blob: URL is made when the link is first followed (its click
// comes before the browser reads the href), not for every file at once; a
// file not made yet is made first, and the link then followed again.
function downloadLink(exercise, format) {
  const link = document.createElement('a');
  link.href = '#';
  link.textContent = formatLabels[format];
  // Thirty links read "FIT" alike; the name says which file each is.
  wordAttribute(link, 'aria-label', () => rowWords.fileLink(formatLabels[format], exercise));
  const follow = (file) => {
    link.download = file.name;
    link.href = urlFor(file.bytes, mediaTypes[format]);
  };
  link.addEventListener('click', (event) => {
    if (link.getAttribute('href') !== '#') return;
    const file = exercise.files[format];
    if (file) {
      follow(file);
      return;
    }
    event.preventDefault();
    fileOf(exercise, format).then((made) => {
      if (!made || !shown.exercises.includes(exercise)) return;
      follow(made);
      link.click();
    }, (error) => setStatus(() => words('status.fileFailed', { file: link.getAttribute('aria-label'),
                                                               why: error.message }), true));
  });
  // Which file it is, for a download asked while the result is updated.
  link.dataset.format = format;
  return link;
}

// A cell of the column `column` (page.html's heading page.table.COLUMN),
// labelled as its heading for a phone's compact row.
function cell(row, column, content) {
  const td = row.insertCell();
  td.setAttribute('role', 'cell');
  td.classList.add('cell-' + column);
  // The messages' column is headed as the messages' own list is.
  const heading = column === 'messages' ? 'messages.title' : 'table.' + column;
  wordAttribute(td, 'data-label', () => words(heading));
  if (typeof content === 'function') word(td, content);
  else if (content instanceof Node) td.append(content);
  else td.textContent = content;
  return td;
}

// --- Problems in plain words ------------------------------------------------

// One problem as a list item: the page's own sentence for its kind (the
// catalog's problem section, by problem.h's names, filled from the
// problem's values) when it has one, then the programs' line word for word
// in English (a <samp>, in smaller type under a sentence); the page's own
// problems ({words}) as they are. No text of a problem is read here.
function problemItem(problem) {
  const item = document.createElement('li');
  if (problem.kind === undefined) {
    word(item, problem.words);
    return item;
  }
  item.dataset.kind = problem.kind;
  const sentence = problemSentence(problem);
  if (sentence) {
    const plain = document.createElement('span');
    plain.className = 'plain';
    word(plain, sentence);
    item.append(plain, ' ');
  }
  const line = document.createElement('samp');
  line.lang = 'en';
  if (sentence) line.className = 'program-line';
  line.textContent = problem.text;
  item.append(line);
  return item;
}

// A function that words `problem` by its kind and values, or null when no
// catalog has a sentence for its kind.
function problemSentence(problem) {
  if (phraseOf('problem.' + problem.kind) === undefined) return null;
  return () => say('problem.' + problem.kind, problem.values || {});
}

// The problems as a list; of more than kShownProblems, the first ones and
// a button that shows them all (and takes focus to the first it showed).
function problemView(problems) {
  const view = document.createElement('div');
  view.className = 'problems';
  const list = document.createElement('ul');
  problems.forEach((problem, index) => {
    const item = problemItem(problem);
    item.hidden = index >= kShownProblems;
    list.append(item);
  });
  view.append(list);
  if (problems.length > kShownProblems) {
    const more = document.createElement('button');
    more.type = 'button';
    more.className = 'show-all';
    word(more, () => words('messages.showAll', { count: problems.length }));
    more.addEventListener('click', () => {
      for (const item of list.children) item.hidden = false;
      const first = list.children[kShownProblems];
      first.tabIndex = -1;
      first.focus();
      more.remove();
    });
    view.append(more);
  }
  return view;
}

// The problem that says the chosen file is no dump at all, or undefined.
function verdictOf(result) {
  return result.problems.find((problem) => problem.subject === 'dump' && problem.kind === 'not-a-dump');
}

// The problem that says whole exercises follow those the dump counts, or
// undefined: the page offers to convert them.
function rescueOf(result) {
  return result.problems.find((problem) => problem.subject === 'dump' &&
                                           problem.kind === 'dump-records-beyond-count');
}

// --- The exercises, month by month ------------------------------------------

// The month an exercise is listed under: its history's key ("2005-03"), or
// "" for a file that cannot be read.
function monthKeyOf(exercise) {
  return exercise.figures ? exercise.figures.month : '';
}

// A row group headed by its month's name and figures (from the module's
// history), or by "Files that cannot be read" with their count.
function addMonthGroup(key, history, unreadable) {
  const group = ui.table.createTBody();
  group.setAttribute('role', 'rowgroup');
  group.className = 'month';
  const row = group.insertRow();
  row.className = 'month-heading';
  row.setAttribute('role', 'row');
  const heading = document.createElement('th');
  heading.scope = 'rowgroup';
  heading.colSpan = kColumns;
  heading.setAttribute('role', 'rowheader');
  const name = document.createElement('h3');
  const figures = document.createElement('span');
  figures.className = 'month-figures';
  // The month's name and time from the history on show, so that a new
  // language's history rewords them (an update's rows are built before its
  // history is on show).
  const ofKey = (entry) => entry.key === key;
  const month = () => shownHistory.months.find(ofKey) ?? history.months.find(ofKey);
  if (key !== '' && history.months.some((entry) => entry.key === key)) {
    word(name, () => asHeading(month().name));
    word(figures, () => words('table.monthFigures', { exercises: month().exercises, time: month().time }));
  } else {
    word(name, () => words('table.unreadable'));
    word(figures, () => say('page.count.files', { count: unreadable }));
  }
  heading.append(name, ' ', figures);
  row.append(heading);
  shown.group = { key, element: group };
  return group;
}

// The table's columns, as page.html heads them: the exercise, then one per
// figure, its downloads and its messages.
const kColumns = 8;

function addRow(exercise, index, history) {
  const key = monthKeyOf(exercise);
  const group = shown.group && shown.group.key === key ? shown.group.element
      : addMonthGroup(key, history,
                      shown.exercises.filter((other) => !other.figures).length);
  const row = group.insertRow();
  row.setAttribute('role', 'row');
  row.className = 'exercise';
  row.dataset.index = String(index);
  const figures = exercise.figures;
  const readable = Boolean(figures);
  // The exercise by its date and start in words, its file's name under
  // them: "05030801" is easily read as a date of its own.
  const nameCell = document.createElement('th');
  nameCell.scope = 'row';
  nameCell.setAttribute('role', 'rowheader');
  wordAttribute(nameCell, 'data-label', () => words('table.exercise'));
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'show-chart';
  if (readable) word(button, () => asHeading(rowWords.start(figures)));
  else button.append(...nameWithBreaks(exercise.name));
  button.setAttribute('aria-expanded', 'false');
  button.addEventListener('click', () => {
    if (shown.chartIndex === index) closeExercise(); else openExercise(index, true);
  });
  nameCell.append(button);
  if (readable) {
    const fileName = document.createElement('span');
    fileName.className = 'file-name';
    fileName.append(...nameWithBreaks(exercise.name));
    nameCell.append(' ', fileName);
  }
  row.append(nameCell);
  const none = '–';
  cell(row, 'duration', readable ? () => rowWords.duration(figures.duration) : none);
  cell(row, 'laps', readable ? () => wholeNumber(figures.laps) : none);
  cell(row, 'samples', readable ? () => wholeNumber(figures.samples) : none);
  cell(row, 'averageRate', readable ? () => rowWords.rate(figures.averageHeartRate) : none);
  cell(row, 'highestRate', readable ? () => rowWords.rate(figures.highestHeartRate) : none);
  const links = document.createElement('span');
  links.className = 'links';
  links.append(downloadLink(exercise, 'hrm'));
  for (const format of exercise.formats) links.append(downloadLink(exercise, format));
  cell(row, 'download', links);
  const messages = cell(row, 'messages', exercise.problems.length ? problemView(exercise.problems) : '');
  if (exercise.problems.length === 0) messages.classList.add('empty');
  if (exercise.problems.length > 0) {
    // What a closed row on a phone shows of its messages; the messages
    // themselves stay in their cell for a screen reader.
    const note = document.createElement('div');
    note.className = 'row-note';
    note.setAttribute('aria-hidden', 'true');
    word(note, () => say('page.count.messages', { count: exercise.problems.length }));
    row.append(note);
  }
}

// --- The rows' words ------------------------------------------------------------

// Every phrase the rows, their charts' text and their downloads say of an
// exercise's figures, worded here alone from the catalog, from the figures
// as exerciseFigures gives them: date "2005-03-08", start "9:05:00",
// duration "1:02:30".
const rowWords = {
  // {year, month, day, weekday, hours, minutes} of a row's start.
  parts(figures) {
    const [year, month, day] = figures.date.split('-').map(Number);
    const [hours, minutes] = figures.start.split(':').map(Number);
    const date = new Date(0);
    date.setUTCFullYear(year, month - 1, day);
    return { year, month, day, weekday: date.getUTCDay(), hours, minutes };
  },

  // "Tue 8 Mar 2005, 09:05": a row's name.
  start(figures) {
    const at = this.parts(figures);
    return words('row.start', { date: formatDate(cldr('dateShortWeekday'), at), time: formatDate(cldr('time'), at) });
  },

  // "15 March 2005, 18:30".
  longStart(figures) {
    const at = this.parts(figures);
    return words('row.longStart', { date: formatDate(cldr('dateLong'), at), time: formatDate(cldr('time'), at) });
  },

  // "1 h 02 min 30 s", "2 h 00 min", "5 min 30 s".
  duration(text) {
    const [hours, minutes, seconds] = text.split(':').map(Number);
    const values = {
      hours: wholeNumber(hours), minutes: String(minutes).padStart(hours > 0 ? 2 : 1, '0'),
      seconds: String(seconds).padStart(2, '0'),
    };
    if (seconds > 0) return words(hours > 0 ? 'unit.hoursMinutesSeconds' : 'unit.minutesSeconds', values);
    return say(hours > 0 ? 'duration.hoursMinutes' : 'duration.minutes', values);
  },

  // "145 bpm"; "–" for no reading.
  rate(beats) {
    return beats ? words('unit.bpm', { rate: wholeNumber(beats) }) : '–';
  },

  // "FIT file, 15 March 2005, 18:30": a download's name.
  fileLink(label, exercise) {
    return words('row.fileLink', {
      format: label, start: exercise.figures ? this.longStart(exercise.figures) : exercise.name,
    });
  },

  // What the exercise's chart shows, as its text alternative.
  chartText(figures) {
    const rates = figures.averageHeartRate
        ? words('chart.altRates', {
          average: this.rate(figures.averageHeartRate), lowest: this.rate(figures.lowestHeartRate),
          highest: this.rate(figures.highestHeartRate),
        })
        : words('chart.altNoRates');
    return words('chart.alt', {
      start: this.start(figures), duration: this.duration(figures.duration), laps: figures.laps, rates,
    });
  },

  // "exercises-2005-03-08-to-2005-04-02.zip" for what `exercises` (in time
  // order) hold: their first and last day, by the monitor's clock, so the
  // same in every browser and zone. A file name, the same in every language.
  zipName(exercises) {
    const dates = exercises.filter((exercise) => exercise.figures).map((exercise) => exercise.figures.date);
    if (dates.length === 0) return 'exercise-files.zip';
    const [first, last] = [dates[0], dates[dates.length - 1]];
    return 'exercises-' + first + (last === first ? '' : '-to-' + last) + '.zip';
  },

  // "exercises-2005-03-08.zip is ready: 6 exercises, 34 KB".
  zipReady(name, exercises, bytes) {
    const size = bytes < 1048576 ? words('unit.kilobytes', { size: Math.max(1, Math.round(bytes / 1024)) })
                                 : words('unit.megabytes', { size: decimalNumber(bytes / 1048576, 1) });
    return words('result.zipReady', { file: name, exercises, size });
  },

  zipFailed(name, why) {
    return words('status.fileFailed', { file: name, why });
  },
};

// A data: URL: the picture is in the page itself, so showing it asks for
// nothing, not even a blob: URL the browser would count as a request.
function dataUrl(bytes, type) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return 'data:' + type + ';base64,' + btoa(text);
}

// --- The chart under its row ---------------------------------------------------

function rowOf(index) {
  return ui.table.querySelector('tr.exercise[data-index="' + index + '"]');
}

// Marks the row of `index` open (or closed): its name's button says so,
// and on a phone its downloads and messages show.
function markOpen(index, open) {
  const row = rowOf(index);
  if (!row) return;
  // The one mark of an open row, which page.css shows by more than colour:
  // a bar besides the ground.
  row.setAttribute('aria-current', String(open));
  row.querySelector('.show-chart').setAttribute('aria-expanded', String(open));
}

// Opens the exercise at `index`: its row marked, and its chart, once made,
// right under that row; with `moveFocus` (a person's choice) focus goes to
// the chart, or to the messages of a file that cannot be drawn. The
// exercise open before closes.
async function openExercise(index, moveFocus) {
  const exercise = shown.exercises[index];
  if (!exercise) return;
  if (shown.chartIndex >= 0) closeExercise();
  shown.chartIndex = index;
  markOpen(index, true);
  if (!exercise.formats.includes('svg')) {
    const messages = rowOf(index).querySelector('td.cell-messages');
    messages.tabIndex = -1;
    if (moveFocus) messages.focus();
    return;
  }
  const svg = await fileOf(exercise, 'svg');
  // A later choice, or a later result, has the say.
  if (shown.exercises[index] !== exercise || shown.chartIndex !== index) return;
  if (!svg) {
    ui.chart.hidden = true;
    return;
  }
  ui.chartImage.src = dataUrl(svg.bytes, mediaTypes.svg);
  // What a sighted person reads off the chart; its row names the file.
  wordAttribute(ui.chartImage, 'alt', () => rowWords.chartText(exercise.figures));
  word(ui.chartCaption, () => words('chart.caption'));
  const chartRow = chartRowUnder(rowOf(index));
  chartRow.hidden = false;
  ui.chart.hidden = false;
  if (moveFocus) {
    word(ui.chartNews, () => words('chart.news', { start: rowWords.start(exercise.figures) }));
    // The whole chart in view, in every browser: focus alone shows only
    // its top in some. The picture's size is kept before it is drawn.
    ui.chart.focus({ preventScroll: true });
    ui.chart.scrollIntoView({ block: 'nearest' });
    // Rows above that come into view are laid out only now and may move
    // it: once they are, it is brought into view again.
    requestAnimationFrame(() => requestAnimationFrame(() => {
      if (shown.chartIndex === index && document.activeElement === ui.chart) {
        ui.chart.scrollIntoView({ block: 'nearest' });
      }
    }));
  }
}

// The row that holds the chart, moved right under `row`.
function chartRowUnder(row) {
  let chartRow = ui.chart.closest('tr');
  if (!chartRow) {
    chartRow = document.createElement('tr');
    chartRow.className = 'chart-row';
    chartRow.setAttribute('role', 'row');
    const holder = document.createElement('td');
    holder.colSpan = kColumns;
    holder.setAttribute('role', 'cell');
    holder.append(ui.chart);
    chartRow.append(holder);
  }
  row.after(chartRow);
  return chartRow;
}

// Closes the open exercise where it is, focus back on its name when
// `focusItsName` (the chart's Close button had it).
function closeExercise(focusItsName) {
  const index = shown.chartIndex;
  if (index < 0) return;
  markOpen(index, false);
  shown.chartIndex = -1;
  ui.chart.hidden = true;
  const chartRow = ui.chart.closest('tr');
  if (chartRow) chartRow.hidden = true;
  if (focusItsName && rowOf(index)) rowOf(index).querySelector('.show-chart').focus();
}

ui.chartClose.addEventListener('click', () => closeExercise(true));

// --- The result ------------------------------------------------------------------

// Nothing of an earlier Convert stays on show (or downloadable) once a
// later one failed.
function clearResult() {
  replaceShown({ exercises: [], problems: [] });
  ui.result.hidden = true;
}

// Puts `result` on show in place of the one before; an update (the same
// result made again for the form's values) keeps what the person unfolded.
function replaceShown(result, { update = false } = {}) {
  for (const url of shown.urls) URL.revokeObjectURL(url);
  shown = { exercises: result.exercises, urls: [], chartIndex: -1, group: null, dump: result.dump,
            values: result.values, source: result.source };
  outOfDate = null;
  markResultState(null);
  // The chart leaves the table before its rows go.
  ui.chart.hidden = true;
  ui.result.append(ui.chart);
  for (const group of [...ui.table.tBodies]) group.remove();
  placeVerdict(result, update);
  placeRescue(result);
  // A rescued result offers no rescue again, so a line of more records
  // still beyond its count stands among the messages.
  const offered = result.rescued ? undefined : rescueOf(result);
  const listed = result.problems.filter((problem) => problem !== verdictOf(result) &&
                                                     problem !== offered);
  ui.messageList.replaceChildren(problemView(listed));
  ui.messages.hidden = listed.length === 0;
  ui.history.hidden = true;
  word(ui.chartNews, () => '');
  sayOfZip(() => '', false);
  ui.pageNote.hidden = true;
}

// A file that is no dump: the verdict first, under the status, and all that
// was converted from it anyway folded away under it; otherwise nothing
// folded.
function placeVerdict(result, update) {
  const verdict = verdictOf(result);
  ui.verdict.hidden = !verdict;
  ui.anyway.hidden = !verdict;
  // What was converted from it is of no use: its downloads are not the
  // page's main button.
  ui.result.classList.toggle('no-dump', Boolean(verdict));
  // Moved only when it must, since moving the result drops the focus in it;
  // an update keeps "Converted anyway" as the person left it.
  const folded = ui.result.parentElement === ui.anyway;
  if (!verdict) {
    if (folded) ui.anyway.after(ui.pageNote, ui.messages, ui.result);
    return;
  }
  const file = result.dumpFileName || verdict.fileName;
  const values = verdict.values || {};
  const kind = values.fileKind;
  word(ui.verdictTitle, () => {
    if (kind === 'exercise-file') return words('verdict.exerciseFile', { file });
    if (kind === 'settings-file') return words('verdict.settingsFile', { file, dump: values.namedDump });
    if (kind) return words('verdict.otherFile', { file, kind: words('fileKind.' + kind) });
    return words('verdict.unknownFile', { file });
  });
  const sentence = problemSentence(verdict);
  word(ui.verdictAdvice, () => (kind || !sentence ? words('verdict.advice') : sentence()));
  ui.verdictLine.lang = 'en';
  ui.verdictLine.textContent = verdict.text;
  const converted = result.exercises.length;
  word(ui.anywaySummary, () => words('verdict.anyway', { count: converted }));
  if (!update) ui.anyway.open = false;
  if (!folded) ui.anyway.append(ui.pageNote, ui.messages, ui.result);
}

// Whole exercises after those the dump counts: what that most likely
// means, and one button that converts them all; once converted so, the
// result says at its top that it was rescued.
function placeRescue(result) {
  const offer = result.rescued ? undefined : rescueOf(result);
  ui.rescue.hidden = !offer;
  ui.rescued.hidden = !result.rescued;
  if (result.rescued) {
    const rescued = result.rescued;
    const file = result.dumpFileName || (result.dump && result.dump.file.name) || '';
    word(ui.rescued, () => words('rescue.done', { exercises: rescued, file }));
  }
  if (!offer) return;
  const counted = Number(offer.values.counted);
  const holds = Number(offer.values.seemsToHold);
  const file = result.dumpFileName || offer.fileName;
  const cut = offer.values.likelyCut === 'yes';
  word(ui.rescueTitle, () => words(cut ? 'rescue.cutTitle' : 'rescue.moreTitle', { file }));
  word(ui.rescueWords, () => words((cut ? 'rescue.cut' : 'rescue.more') + (counted === 0 ? 'None' : ''),
                                   { exercises: counted, holds: wholeNumber(holds) }));
  ui.rescueLine.lang = 'en';
  ui.rescueLine.textContent = offer.text;
  word(ui.rescueButton, () => words('rescue.button', { exercises: holds }));
}

// The line and the chart of the whole history above the list, when any
// exercise could be read.
// The history on show (the module's, in the page's language), which the
// month headings read.
let shownHistory = { exercises: 0, months: [] };

// `text` as the start of a sentence or a heading: its first letter a
// capital ("mars 2005" heads a French month as "Mars 2005"), by the
// language's casing rules; the rest as it is.
function asHeading(text) {
  return text.slice(0, 1).toLocaleUpperCase(language === 'qps' ? kSourceLanguage : language) + text.slice(1);
}

function showHistory(history) {
  shownHistory = history;
  ui.history.hidden = history.exercises === 0;
  if (history.exercises === 0) return;
  // Each day of the line whole on its line: "2 April 2005" never breaks
  // after its "2".
  let line = history.line;
  for (const day of history.days) line = line.split(day).join(day.replace(/ /g, '\u00a0'));
  word(ui.historyLine, () => words('result.historyLine', {
    line: asHeading(line),
  }));
  // The chart's own words but the line just read above it.
  ui.historyImage.alt = history.details;
}

function showHistoryChart(history) {
  if (history.exercises > 0) ui.historyImage.src = dataUrl(history.chart, mediaTypes.svg);
}

// The notes under the messages: what config.ini means on the page, and the
// stand-in name of a dump whose own name the converter cannot take, said
// only where a message uses it.
function pageNotes(result) {
  const problems = [...result.problems, ...result.exercises.flatMap((exercise) => exercise.problems)];
  const notes = [];
  const speaksOfConfigFile = result.speaksOfConfigFile ||
      result.exercises.some((exercise) => exercise.speaksOfConfigFile);
  if (speaksOfConfigFile) notes.push(() => words('messages.configFile', { file: 'config.ini' }));
  // Set only when a line of the conversion names the stand-in (the module
  // tells: no JavaScript reads a problem's text).
  const standIn = result.dumpStandIn;
  if (standIn) notes.push(() => words('messages.standIn', { standIn, file: result.dumpFileName }));
  return notes;
}

// The notes of `result` under the messages, or none.
function showNotes(result) {
  const notes = pageNotes(result);
  word(ui.pageNote, () => notes.map((note) => note()).join(' '));
  ui.pageNote.hidden = notes.length === 0;
}

// The result's rows, a part at a time (each part one task of at most
// about kMillisecondsPerPart), under the history, with the first
// exercise's chart open; resolves once the table is complete.
async function showResult(result) {
  replaceShown(result);
  ui.result.hidden = result.exercises.length === 0;
  const history = result.history || { exercises: 0, months: [] };
  showHistory(history);
  let partStart = performance.now();
  for (let index = 0; index < result.exercises.length; ++index) {
    addRow(result.exercises[index], index, history);
    // The first screen's rows are drawn before the rest are built, and
    // before the pictures, which take longest to draw.
    if (index + 1 === Math.min(kFirstPartRows, result.exercises.length)) {
      await nextPaint();
      showHistoryChart(history);
      if (result.exercises[0].formats.includes('svg')) openExercise(0, false);
      partStart = performance.now();
    } else if (performance.now() - partStart > kMillisecondsPerPart) {
      await nextTask();
      partStart = performance.now();
    }
  }
  showNotes(result);
}

// --- Downloads ------------------------------------------------------------

function offerDownload(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has its own copy once it started.
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// When an exercise's files were made, as zip keeps times: the local date
// parts of its start by the monitor's clock, the same in every browser's
// zone; a file that cannot be read, zip's first day.
function zipTime(exercise) {
  const figures = exercise.figures;
  if (!figures) return [1980, 1, 1, 0, 0, 0];
  return [...figures.date.split('-'), ...figures.start.split(':')].map(Number);
}

// The formats the zip holds of `exercise` for the ticked `chosen`: each it
// can be written in, and where a ticked file for training software cannot
// hold it (FIT before July 1998), the first such file that can (TCX), so
// that every exercise reaches the training software.
function zipFormatsOf(exercise, chosen) {
  const given = chosen.filter((format) => exercise.formats.includes(format));
  const lacking = chosen.some((format) => softwareFormats.includes(format) &&
                                          !exercise.formats.includes(format));
  const standIn = softwareFormats.find((format) => exercise.formats.includes(format));
  if (lacking && standIn && !given.includes(standIn)) given.push(standIn);
  return formatNames.filter((format) => given.includes(format));
}

// The zip of every exercise file and of its files in the chosen formats,
// made and zipped in the worker (no file crosses to the page and back);
// both steps show how far they are. Asked of a result being updated, it
// waits for the new one; one being made when the form changes is of the
// old result: it is dropped, and made again of the new one. Of a result
// out of date, the person is taken to the field to correct; after a later
// Convert, nothing is offered.
async function onDownloadAll() {
  const asked = generation;
  let exercises = shown.exercises;
  let name = rowWords.zipName(exercises);
  setWorking(ui.downloadAll, true);
  sayOfZip(() => '', false);
  try {
    for (;;) {
      await whenUpdated();
      if (outOfDate) {
        focusField(outOfDate[0].input);
        return;
      }
      exercises = shown.exercises;
      name = rowWords.zipName(exercises);
      await languageSwitched;
      const drawnIn = language;
      const zip = await makeZip(exercises);
      if (generation !== asked) return;
      // A zip whose charts a language switch made old is made again.
      if (shown.exercises === exercises && !isUpdating() && drawnIn === language) {
        offerDownload(name, zip, mediaTypes.zip);
        const count = exercises.length;
        const size = zip.length;
        sayOfZip(() => rowWords.zipReady(name, count, size), false);
        return;
      }
    }
  } catch (error) {
    // A stopped worker has said so already; anything else is the page's own fault.
    if (!(error instanceof ConverterProblem)) throw error;
    if (!converter.failure && shown.exercises === exercises) {
      sayOfZip(() => rowWords.zipFailed(name, error.message), true);
    }
  } finally {
    showProgress(null);
    setWorking(ui.downloadAll, false);
  }
}

async function makeZip(exercises) {
  const chosen = formatNames.filter((format) => {
    const box = $('with-' + format);
    return box && box.checked;
  });
  const wanted = [];
  for (const exercise of exercises) {
    const time = zipTime(exercise);
    wanted.push({ name: exercise.name, format: 'hrm', time });
    for (const format of zipFormatsOf(exercise, chosen)) wanted.push({ name: exercise.name, format, time });
  }
  return converter.call('zipExercises', [wanted], (made, count) => {
    if (made < count) showProgress(() => words('progress.makingFiles', { done: made, count }), made, count);
    else showProgress(() => words('progress.zipping', { files: count }), 0, 0);
  });
}

// What became of the zip (`render` words it), beside its button, announced
// (a live region).
function sayOfZip(render, isProblem) {
  word(ui.zipNews, render);
  ui.zipNews.classList.toggle('problem', isProblem);
}

// --- Dropping files on the page -------------------------------------------

function onDrop(event) {
  event.preventDefault();
  ui.drop.classList.remove('dragging');
  if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
  ui.files.files = event.dataTransfer.files;
  const names = Array.from(ui.files.files, (file) => file.name);
  setStatus(() => words('status.chosen', { files: names.join(words('list.separator')) }));
}

document.addEventListener('dragover', (event) => {
  event.preventDefault();
  ui.drop.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) ui.drop.classList.remove('dragging');
});
document.addEventListener('drop', onDrop);
ui.form.addEventListener('submit', (event) => {
  onConvert(event).then((ended) => ended && focusOutcome(), (error) => {
    clearResult();
    setStatus(() => (error instanceof InputProblem ? error.words()
                     : words('status.conversionFailed', { why: whyOf(error) })), true);
    focusOutcome();
  });
});
ui.rescueButton.addEventListener('click', () => {
  // A rescue asked while a Convert runs would come after it and put the
  // dump it replaces back on show.
  if (isWorking(ui.rescueButton) || isWorking(ui.convert) || !shown.dump) return;
  onRescue().then(focusOutcome, (error) => {
    clearResult();
    setStatus(() => (error instanceof InputProblem ? error.words()
                     : words('status.conversionFailed', { why: whyOf(error) })), true);
    focusOutcome();
  });
});
ui.downloadAll.addEventListener('click', () => {
  if (isWorking(ui.downloadAll)) return;
  onDownloadAll().catch((error) => {
    const name = rowWords.zipName(shown.exercises);
    sayOfZip(() => rowWords.zipFailed(name, error.message || String(error)), true);
  });
});

// --- The language ---------------------------------------------------------

// The language the module draws charts in (the page's, once it said so):
// a chart asked for in another is drawn again.
let chartLanguage = kSourceLanguage;
// Resolves once the module speaks the language last switched to.
let languageSwitched = Promise.resolve();

// The switch lists each listed language in its own name, in that language.
function fillLanguageList() {
  for (const code of listedLanguages()) {
    const option = new Option(phraseOf('language.name', code), code, false, code === language);
    option.lang = code;
    ui.language.append(option);
  }
  // The pseudo-language is never listed; chosen by ?lang=qps, the switch shows none.
  if (!listedLanguages().includes(language)) ui.language.selectedIndex = -1;
}

// The module words its charts and history in `code` from now on; false
// when it cannot (a module without languages draws in English).
async function useLanguageInModule(code) {
  try {
    return Boolean(await converter.call('useLanguage', [code]));
  } catch (error) {
    if (converter.failure) throw error;
    return false;
  }
}

// The page in `code`, in place: the form keeps what was typed, the result
// on show is reworded, its history and open chart drawn again in the
// worker from the exercises it keeps (no new conversion); the charts made
// before are dropped, so a later zip holds the new language's.
async function switchLanguage(code) {
  setLanguage(code);
  storeLanguage(code);
  const reworded = rewordPage();
  if (!converterReady && !converter.started) return reworded;
  const turn = takeTurn(async () => {
    if (language !== code) return;
    // The module refuses a code its table lacks: its charts and history stay as they are.
    if (!await useLanguageInModule(code)) return;
    chartLanguage = code;
    for (const exercise of shown.exercises) {
      delete exercise.files.svg;
      delete exercise.making.svg;
    }
    if (shownHistory.exercises > 0) {
      const history = await converter.call('history', []);
      if (language !== code) return;
      showHistory(history);
      showHistoryChart(history);
      const headings = ui.table.querySelectorAll('tr.month-heading [data-worded]');
      for (const heading of headings) reword(heading);
    }
    if (shown.chartIndex >= 0) openExercise(shown.chartIndex, false);
  });
  languageSwitched = turn.catch(() => {});
  await Promise.all([reworded, turn]);
}

ui.language.addEventListener('change', () => {
  switchLanguage(ui.language.value).catch((error) => {
    showFailure(() => words('status.pageFailed', { why: whyOf(error) }));
  });
});

fillLanguageList();

const converter = new Converter(onConverterReady, showFailure);
