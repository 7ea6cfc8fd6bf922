// What the page's tests in both browsers share: the checks' tally, the
// native programs' side of each comparison, the rule for the requests the
// page may make, and the layout check of a narrow screen.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import vm from 'node:vm';
import zlib from 'node:zlib';

// The command line every page test takes, PAGE NATIVE_BUILD OUT_DIR (it
// ends the process with the usage when they are not all given), and a
// fresh scratch folder `scratchName` in OUT_DIR: {pagePath, nativeBuild,
// outDir, sourceDir (the repository), scratch, fileUrl (the page's)}.
export function pageTestArguments(script, scratchName) {
  const [pagePath, nativeBuild, outDir] = process.argv.slice(2).map((p) => path.resolve(p));
  if (!outDir) {
    console.error(`usage: node tests/browser/${script} PAGE NATIVE_BUILD OUT_DIR`);
    process.exit(2);
  }
  const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
  const scratch = path.join(outDir, scratchName);
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  return { pagePath, nativeBuild, outDir, sourceDir, scratch, fileUrl: pathToFileURL(pagePath).href };
}

// What the module itself says, loaded in node from the page's worker
// script as the page's worker runs it, so that the tests compare what a
// table of the programs holds, not a copy: {formats: the module's formats()
// ([{name, label, mediaType, use, recommended}], in kExportFormats' order),
// kinds: problemKinds() ([{name, personCanActOn, pageCanShow}]), speaksLanguages:
// whether it has useLanguage, to word its charts and history in a language}.
export async function moduleTables(pagePath) {
  const html = fs.readFileSync(pagePath, 'utf8');
  const open = '<script type="text/plain" id="worker-script">';
  const start = html.indexOf(open);
  if (start < 0) throw new Error(`${pagePath} holds no worker script`);
  const text = html.slice(start + open.length, html.indexOf('</script>', start));
  const answers = new Map();
  let started;
  const ready = new Promise((resolve, reject) => { started = { resolve, reject }; });
  const context = vm.createContext({
    console, crypto: globalThis.crypto, fetch, URL, TextDecoder, TextEncoder, WebAssembly,
    atob, Response, DecompressionStream,
    setTimeout, clearTimeout, performance, location: { href: 'blob:null/module' }, importScripts() {},
    postMessage(message) {
      if (message.ready) started.resolve();
      else if (message.aborted !== undefined) started.reject(new Error(message.aborted));
      else answers.get(message.id)?.(message);
    },
  });
  context.self = context;
  vm.runInContext(text, context);
  await ready;
  let nextId = 1;
  const call = (name) => new Promise((resolve, reject) => {
    const id = nextId++;
    answers.set(id, (message) => (message.error !== undefined ? reject(new Error(message.error))
                                                             : resolve(message.result)));
    context.onmessage({ data: { id, name, args: [] } });
  });
  // Plain values of this realm: the module's arrays are of the other one.
  return { ...JSON.parse(JSON.stringify({ formats: await call('formats'), kinds: await call('problemKinds') })),
           speaksLanguages: typeof context.Module.useLanguage === 'function' };
}

// nativeBuild: a build directory holding trellin-convert, trellin-export,
// make_sample_dump and zones/slim; scratch: a folder for the cases' files.
export function pageTestKit(nativeBuild, scratch) {
  const program = (name) => path.join(nativeBuild, name);
  const zoneDir = path.join(nativeBuild, 'zones', 'slim');

  const tally = { failures: 0 };
  function check(condition, what) {
    if (!condition) {
      tally.failures += 1;
      console.error('FAIL: ' + what);
    }
    return condition;
  }

  function run(command, args, cwd) {
    const result = spawnSync(command, args, { cwd, env: { ...process.env, TZDIR: zoneDir } });
    if (result.error) throw result.error;
    return { status: result.status, stdout: result.stdout, stderr: result.stderr.toString() };
  }

  function lines(text) {
    return text.split('\n').map((line) => line.replace(/\r$/, '')).filter((line) => line !== '');
  }

  // The zip `zip` unpacked into a fresh folder languages/LABEL of the
  // scratch, which it gives.
  function unpackZip(label, zip) {
    const dir = path.join(scratch, 'languages', label);
    fs.rmSync(dir, { recursive: true, force: true });
    const unpacked = run('unzip', ['-q', zip, '-d', dir], scratch);
    check(unpacked.status === 0, `${label}: unzip ${zip}: ${unpacked.stderr}`);
    return dir;
  }

  function listFiles(dir) {
    return fs.readdirSync(dir).filter((name) => fs.statSync(path.join(dir, name)).isFile()).sort();
  }

  // A folder holding `dumpName` (a copy of `dumpBytes`) and a config.ini of
  // the values the form was given, converted by trellin-convert: {dir,
  // exercises, problems}.
  function nativeConversion(label, dumpName, dumpBytes, year, restingHeartRate) {
    const dir = path.join(scratch, label, 'native');
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, dumpName), dumpBytes);
    fs.writeFileSync(path.join(dir, 'config.ini'),
                     `DumpFile=${dumpName}\r\nStartYear=${year % 100}\r\nRestHR=${restingHeartRate}\r\n`);
    const converted = run(program('trellin-convert'), [], dir);
    const exercises = listFiles(dir).filter((name) => name.endsWith('.hrm'));
    return { dir, exercises, problems: lines(converted.stderr) };
  }

  // trellin-export of each exercise in `dir` per format into OUT/: {files:
  // {name: path}, problems: {exercise: [line]}}.
  function nativeExports(dir, exercises, formats, exportOptions) {
    const files = {};
    const problems = {};
    for (const name of exercises) files[name] = path.join(dir, name);
    for (const format of formats) {
      const out = path.join(dir, 'out-' + format);
      fs.mkdirSync(out, { recursive: true });
      for (const name of exercises) {
        const exported = run(program('trellin-export'),
                             ['--format', format, ...exportOptions, '--output-dir', out, name], dir);
        problems[name] = [...new Set([...(problems[name] || []), ...lines(exported.stderr)])];
      }
      for (const name of listFiles(out)) files[name] = path.join(out, name);
    }
    return { files, problems };
  }

  function compareFiles(label, pageDir, nativeFiles) {
    const pageNames = listFiles(pageDir);
    const nativeNames = Object.keys(nativeFiles).sort();
    check(JSON.stringify(pageNames) === JSON.stringify(nativeNames),
          `${label}: the zip holds ${pageNames.join(' ')}; the programs wrote ${nativeNames.join(' ')}`);
    let identical = 0;
    for (const name of nativeNames) {
      if (!pageNames.includes(name)) continue;
      const same = fs.readFileSync(path.join(pageDir, name)).equals(fs.readFileSync(nativeFiles[name]));
      if (check(same, `${label}: ${name} differs from the programs'`)) identical += 1;
    }
    const kinds = {};
    for (const name of nativeNames) kinds[path.extname(name)] = (kinds[path.extname(name)] || 0) + 1;
    console.log(`${label}: ${identical} of ${nativeNames.length} files identical to the programs' (` +
                Object.entries(kinds).map(([kind, count]) => `${count} ${kind}`).join(', ') + ')');
  }

  function sameLines(label, shown, expected) {
    check(JSON.stringify(shown) === JSON.stringify(expected),
          `${label}: the page shows\n  ${shown.join('\n  ')}\nthe programs print\n  ${expected.join('\n  ')}`);
  }


  return { tally, check, run, lines, listFiles, unpackZip, program, nativeConversion, nativeExports,
           compareFiles, sameLines };
}

// The page may ask for nothing but itself, its one worker (a blob: URL, which
// Chromium reports as blob:null/... from a file:// page) and data: URLs (the
// module's WebAssembly, which Firefox reports); the rest of `requests`.
export function requestsBeyondThePage(requests, pageUrl) {
  const workers = requests.filter((url) => url.startsWith('blob:'));
  const others = requests.filter((url) => url !== pageUrl && !url.startsWith('blob:') &&
                                          !url.startsWith('data:'));
  return workers.length > 1 ? [...others, ...workers] : others;
}

// Runs in the page: what is wrong with its layout at this width, one line
// each: anything wider than the screen, and a control's label that breaks
// away from it (a checkbox whose label text starts on another line, or
// wraps, or a field's label that stands apart from its field, but for the
// hint and message that describe it).
export function layoutProblems() {
  const problems = [];
  const width = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > width) {
    problems.push(`the page is ${document.documentElement.scrollWidth} px wide at ${width} px`);
  }
  for (const element of document.querySelectorAll('body *')) {
    const box = element.getBoundingClientRect();
    if (box.width > 0 && (box.right > width + 0.5 || box.left < -0.5) &&
        getComputedStyle(element).position !== 'absolute') {
      problems.push(`${element.tagName.toLowerCase()}#${element.id} reaches ${box.left}..${box.right}`);
    }
  }
  const textBoxes = (element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    return [...range.getClientRects()].filter((rect) => rect.width > 0);
  };
  for (const label of document.querySelectorAll('label')) {
    if (label.offsetParent === null) continue;
    const control = label.control;
    const lineBoxes = textBoxes(label).filter((rect) => !control || !label.contains(control) ||
        rect.right <= control.getBoundingClientRect().left ||
        rect.left >= control.getBoundingClientRect().right);
    const tops = new Set(lineBoxes.map((rect) => Math.round(rect.top)));
    if (label.contains(control)) {
      const own = control.getBoundingClientRect();
      const middle = (own.top + own.bottom) / 2;
      const apart = lineBoxes.some((rect) => rect.top > middle || rect.bottom < middle);
      if (apart || tops.size > 1) problems.push(`the label "${label.textContent.trim()}" breaks from its box`);
    } else if (control && control.offsetParent !== null) {
      // The field's hint and message stand between its label and itself.
      const between = (control.getAttribute('aria-describedby') || '').split(' ')
          .map((id) => document.getElementById(id)).filter((element) => element && !element.hidden &&
                                                            element.compareDocumentPosition(control) & Node.DOCUMENT_POSITION_FOLLOWING &&
                                                            label.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING);
      const own = (between.at(-1) || label).getBoundingClientRect();
      const field = control.getBoundingClientRect();
      if (field.top - own.bottom > 16 || field.top < own.top) {
        problems.push(`the label "${label.textContent.trim()}" stands apart from its field`);
      }
    }
  }
  return problems;
}

// Run before the page's own script, for the progress screenshots: with
// window.testHold = {after: N}, the answers of the page's worker pass until
// a progress report of N or more has, then wait in window.testHold.queue
// until window.testRelease() hands them on.
export function holdWorkerAnswers() {
  const RealWorker = window.Worker;
  window.Worker = class extends RealWorker {
    constructor(...args) {
      super(...args);
      window.testWorker = this;
    }
    set onmessage(handler) {
      this.testHandler = handler;
      super.onmessage = (event) => {
        const hold = window.testHold;
        if (hold && hold.queue) {
          hold.queue.push(event);
          return;
        }
        handler(event);
        const progress = event.data && event.data.progress;
        if (hold && progress && progress[0] >= hold.after) hold.queue = [];
      };
    }
    get onmessage() {
      return super.onmessage;
    }
  };
  window.testRelease = () => {
    const queue = (window.testHold && window.testHold.queue) || [];
    window.testHold = null;
    for (const event of queue) window.testWorker.testHandler(event);
  };
}

// What `requests` were, in short: "the page, 1 blob:, 1 data:".
export function describeRequests(requests, pageUrl) {
  const count = (test) => requests.filter(test).length;
  return `${count((url) => url === pageUrl)} of the page, ${count((url) => url.startsWith('blob:'))} blob:, ` +
         `${count((url) => url.startsWith('data:'))} data:, ${requestsBeyondThePage(requests, pageUrl).length} other`;
}

// `count` bytes from `seed`, the same on every run (mulberry32).
export function seededBytes(count, seed) {
  const bytes = Buffer.alloc(count);
  let state = seed >>> 0;
  for (let i = 0; i < count; ++i) {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    bytes[i] = ((t ^ (t >>> 14)) >>> 0) & 0xff;
  }
  return bytes;
}

// A picture as a camera or a screen saves it: a PNG of `width` x `height`
// pixels of noise from `seed`, whose compressed data is as varied as a
// photo's.
export function noisePng(width, height, seed) {
  const chunk = (type, data) => {
    const typed = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(typed));
    return Buffer.concat([length, typed, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB
  const pixels = seededBytes(height * (1 + 3 * width), seed);
  for (let row = 0; row < height; ++row) pixels[row * (1 + 3 * width)] = 0;  // filter: none
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(pixels)),
                        chunk('IEND', Buffer.alloc(0))]);
}

// Runs in the page: what it shows of a verdict on a file that is no dump:
// the status, the first thing shown under it, the verdict's words and line,
// and whether what was converted anyway is folded under "Converted anyway".
export function verdictState() {
  let next = document.getElementById('status').nextElementSibling;
  while (next && (next.hidden || next.classList.contains('visually-hidden'))) next = next.nextElementSibling;
  const anyway = document.getElementById('anyway');
  return {
    statusIsProblem: document.getElementById('status').classList.contains('problem'),
    status: document.getElementById('status').textContent,
    firstUnderStatus: next && next.id,
    title: document.getElementById('verdict-title').textContent,
    advice: document.getElementById('verdict-advice').textContent,
    line: document.getElementById('verdict-line').textContent,
    folded: !anyway.hidden && !anyway.open && anyway.contains(document.getElementById('messages')) &&
            anyway.contains(document.getElementById('result')),
    summary: document.getElementById('anyway-summary').textContent,
    resultShown: document.getElementById('result').checkVisibility(),
  };
}

// What is wrong with verdictState's `shown` for the file `name`, which the
// converter gave `verdictLine` for and `count` exercises, under the heading
// `title` (a file of a kind the converter names has its kind in it): one
// line each.
export function verdictProblems(shown, name, verdictLine, count,
                                title = `${name} does not look like a dump of the monitor`) {
  const problems = [];
  if (!shown.statusIsProblem) problems.push(`the status "${shown.status}" is not marked as a problem`);
  if (shown.firstUnderStatus !== 'verdict') problems.push(`#${shown.firstUnderStatus} stands first under the status`);
  if (shown.title !== title) problems.push(`the verdict says "${shown.title}", not "${title}"`);
  if (!shown.advice.startsWith('Choose the dump file itself')) problems.push(`its advice is "${shown.advice}"`);
  if (shown.line !== verdictLine) problems.push(`its line is "${shown.line}", not "${verdictLine}"`);
  if (!shown.folded || shown.resultShown) problems.push('what was converted is not folded away');
  if (shown.summary !== `Converted anyway (${count})`) problems.push(`the fold says "${shown.summary}"`);
  return problems;
}

// A small PDF document, under one record long, whose last four bytes count
// 69 ("E" of "%%EOF").
export function smallPdf() {
  return Buffer.from('%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n' +
                     '2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n' +
                     'trailer << /Root 1 0 R >>\n%%EOF\n', 'latin1');
}

// Runs in the page: what it offers for a dump whose whole records go on
// after its count, and what a rescued result says at its top.
export function rescueState() {
  return {
    shown: !document.getElementById('rescue').hidden,
    title: document.getElementById('rescue-title').textContent,
    words: document.getElementById('rescue-words').textContent,
    line: document.getElementById('rescue-line').textContent,
    button: document.getElementById('rescue-button').textContent,
    rescued: document.getElementById('rescued').hidden ? '' : document.getElementById('rescued').textContent,
    rows: document.querySelectorAll('#exercises tr.exercise').length,
    status: document.getElementById('status').textContent,
  };
}

// The words a dump that counts none of its 255 exercises must be offered.
export const kCutDumpWords = 'This dump says it holds no exercises, yet it seems to hold 255: most ' +
    'likely it was cut short while it was copied. Copy it from the monitor again, or convert what ' +
    'it seems to hold.';

// Makes `change` to the form after a result (no Convert), and resolves once
// the result has followed: the status says it was updated. Either driver's
// page (Playwright's or puppeteer's).
export async function changeAndFollow(page, change) {
  await page.evaluate(() => {
    window.testUpdated = new Promise((resolve) => {
      const status = document.getElementById('status');
      const observer = new MutationObserver(() => {
        if (status.textContent.startsWith('Updated: ')) {
          observer.disconnect();
          resolve();
        }
      });
      observer.observe(status, { childList: true, characterData: true, subtree: true });
    });
  });
  await change();
  await page.evaluate(() => window.testUpdated);
  await page.waitForFunction(() => !document.getElementById('result').hasAttribute('aria-busy'));
}

// The widths a phone list must fit: small phones, Firefox's 360 px window
// less its scroll bar, and the common phones.
const kPhoneWidths = [320, 348, 360, 375];

// Nothing of the list cut or overflowing at each of kPhoneWidths, every row
// laid out; `resize(width)` sets the page's width in the driver's way, and
// puts it back at 1280 px after. `check` is the test kit's.
export async function checkRowsFit(page, resize, check, label) {
  for (const width of kPhoneWidths) {
    await resize(width);
    const fit = await page.evaluate(rowFitProblems);
    check(fit.problems.length === 0 && fit.laidOut === fit.rows && fit.rows > 0,
          `${label} at ${width} px: ${fit.laidOut} of ${fit.rows} rows laid out; ${fit.problems.slice(0, 5).join('; ')}` +
          (fit.problems.length > 5 ? ` and ${fit.problems.length - 5} more` : ''));
  }
  await resize(1280);
}

// Runs in the page, with every row laid out: what is cut or overflows in
// the list, one line each: the page wider than the screen, a row's cell
// whose text is wider than its box or reaches out of it, and a figure
// (duration, laps, samples, heart rates) on more than one line; and
// how many rows were laid out of how many.
function rowFitProblems() {
  const style = document.createElement('style');
  style.textContent = '#exercises tr.exercise { content-visibility: visible !important; }';
  document.head.append(style);
  const problems = [];
  const width = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > width) {
    problems.push(`the page is ${document.documentElement.scrollWidth} px wide at ${width} px`);
  }
  const rows = [...document.querySelectorAll('#exercises tr.exercise')];
  let laidOut = 0;
  // By class: a cell's data-label is worded in the page's language.
  const oneLine = ['duration', 'laps', 'samples', 'averageRate', 'highestRate'];
  for (const row of rows) {
    if (row.getBoundingClientRect().height > 0) laidOut += 1;
    for (const cell of row.querySelectorAll(':scope > th, :scope > td')) {
      const box = cell.getBoundingClientRect();
      // Cells hidden for the eye (a closed row's on a phone) are 1 px.
      if (box.width <= 1 || box.height <= 1) continue;
      const range = document.createRange();
      range.selectNodeContents(cell);
      const lines = [...range.getClientRects()].filter((rect) => rect.width > 0);
      const what = `${row.querySelector('th').textContent.trim()}: ${cell.dataset.label} "${cell.textContent.trim()}"`;
      if (cell.scrollWidth > cell.clientWidth + 1 ||
          lines.some((rect) => rect.left < box.left - 0.5 || rect.right > box.right + 0.5)) {
        problems.push(`${what} is cut (${cell.scrollWidth} px of text in ${cell.clientWidth} px)`);
      }
      if (oneLine.some((column) => cell.classList.contains('cell-' + column)) && new Set(lines.map((rect) => Math.round(rect.bottom))).size > 1) {
        problems.push(`${what} stands on two lines`);
      }
    }
  }
  style.remove();
  return { problems, rows: rows.length, laidOut };
}

const kDayWords = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const kMonthWords = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

// What a row's name says ("Tue 8 Mar 2005, 09:05"): {date: "2005-03-08",
// clock: "09:05"}, or null when it is not so worded or names the wrong
// weekday.
export function rowStart(words) {
  const match = /^([A-Z][a-z]{2}) (\d{1,2}) ([A-Z][a-z]{2}) (\d+), (\d\d):(\d\d)$/.exec(words);
  if (!match) return null;
  const [, weekday, day, monthWord, year, hours, minutes] = match;
  const month = kMonthWords.indexOf(monthWord) + 1;
  const when = new Date(0);
  when.setUTCFullYear(Number(year), month - 1, Number(day));
  if (month === 0 || kDayWords[when.getUTCDay()] !== weekday) return null;
  return { date: `${year.padStart(4, '0')}-${String(month).padStart(2, '0')}-${day.padStart(2, '0')}`,
           clock: `${hours}:${minutes}` };
}

// The seconds a row's duration says ("1 h 02 min 30 s", "2 h 00 min",
// "45 min"), or NaN.
export function durationSeconds(words) {
  const match = /^(?:(\d+) h (\d\d)|(\d{1,2})) min(?: (\d\d) s)?$/.exec(words);
  if (!match) return NaN;
  const [, hours, minutes, onlyMinutes, seconds] = match;
  return Number(hours || 0) * 3600 + Number(minutes ?? onlyMinutes) * 60 + Number(seconds || 0);
}

// The rows of an accessibility snapshot's text (Playwright's
// ariaSnapshot()), each {name, cells: its rowheaders and cells}.
export function snapshotRows(snapshot) {
  const rows = [];
  let row = null;
  for (const line of snapshot.split('\n')) {
    const indent = line.search(/\S/);
    const rowLine = /^- row(?: "(.*)")?:?$/.exec(line.trim());
    if (rowLine) {
      row = { name: rowLine[1] || '', indent, cells: [] };
      rows.push(row);
    } else if (row && indent === row.indent + 2 && /^- (cell|rowheader)\b/.test(line.trim())) {
      row.cells.push(line.trim());
    } else if (row && indent <= row.indent) {
      row = null;
    }
  }
  return rows;
}

// The zip's name for the exercise files `exercises` in `dir`, from their
// Date= lines: "exercises-2005-03-08-to-2005-04-02.zip", one day once.
export function expectedZipName(dir, exercises) {
  const dates = exercises.map((name) => {
    const [, year, month, day] = /^Date=(\d{4})(\d\d)(\d\d)\r$/m.exec(fs.readFileSync(path.join(dir, name), 'latin1'));
    return `${year}-${month}-${day}`;
  }).sort();
  if (dates.length === 0) return 'exercise-files.zip';
  return `exercises-${dates[0]}${dates.at(-1) === dates[0] ? '' : '-to-' + dates.at(-1)}.zip`;
}

// --- The page in other languages ---------------------------------------------

// The languages the page tests try beside English: long words (German) and
// four plural forms (Polish).
export const kPageLanguages = ['de', 'pl'];

// Every catalog of the repository by code, and the codes the switch lists.
export function readCatalogs(sourceDir) {
  const dir = path.join(sourceDir, 'src/words/catalogs');
  return Object.fromEntries(fs.readdirSync(dir).filter((name) => name.endsWith('.json'))
    .map((name) => [path.basename(name, '.json'), JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8'))]));
}

export function listedLanguages(catalogs) {
  return Object.keys(catalogs).filter((code) => catalogs[code].language?.listed === 'yes').sort();
}

// Runs in the page: gives the fields `values` by id (year, rest, zone,
// sport) as typed, then presses Convert: no label is looked up, which
// would be the language's.
export function fillAndConvert(values) {
  for (const [id, value] of Object.entries(values)) {
    const field = document.getElementById(id);
    field.value = String(value);
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new Event('change', { bubbles: true }));
  }
  document.getElementById('convert').click();
}

export const pageIsSettled = () => !document.getElementById('result').hasAttribute('aria-busy') &&
    document.getElementById('convert').getAttribute('aria-disabled') !== 'true';
export const chartIsDrawn = () => !document.getElementById('chart').hidden &&
    document.getElementById('chart-image').complete && document.getElementById('chart-image').naturalWidth > 0;

// Runs in the page: every format box checked (the zip of all formats).
export function checkEveryFormat() {
  for (const box of document.querySelectorAll('.downloads input[type=checkbox]')) {
    if (box.disabled || box.checked) continue;
    box.checked = true;
    box.dispatchEvent(new Event('change', { bubbles: true }));
  }
}

// Runs in the page: what the result says: <html lang>, the text and the
// worded attributes of the history and the table (rows, month headings,
// the open chart's caption), and the open chart: its exercise file and its
// SVG's bytes (base64).
export function resultWords() {
  const parts = [document.getElementById('history'), document.getElementById('exercises')];
  const labels = parts.flatMap((part) => [...part.querySelectorAll('[aria-label], [alt], [data-label], [title]')])
    .map((element) => ['aria-label', 'alt', 'data-label', 'title'].map((name) => element.getAttribute(name) ?? '').join('|'));
  const source = document.getElementById('chart').hidden ? '' : document.getElementById('chart-image').src;
  const open = document.querySelector('#exercises tr.exercise[aria-current=true] .file-name');
  return {
    lang: document.documentElement.lang,
    text: parts.map((part) => part.textContent).join('\n'),
    labels: labels.join('\n'),
    chartOf: open ? open.textContent : '',
    chart: source.startsWith('data:') && source.includes(';base64,') ? source.slice(source.indexOf(',') + 1)
           : source.startsWith('data:') ? btoa(unescape(decodeURIComponent(source.slice(source.indexOf(',') + 1)))) : '',
  };
}

// Runs in the page: the rescue offer's words, the language they are
// marked in, and its programs' line and that line's lang.
export function rescueWords() {
  const line = document.getElementById('rescue-line');
  const words = document.getElementById('rescue-words');
  return {
    shown: !document.getElementById('rescue').hidden,
    title: document.getElementById('rescue-title').textContent,
    words: words.textContent,
    button: document.getElementById('rescue-button').textContent,
    wordsLang: words.closest('[lang]').lang,
    line: line.textContent,
    lineLang: line.getAttribute('lang'),
  };
}

// Runs in the page: switches the page to `code` by its control, as a person does.
export function chooseLanguage(code) {
  const choice = document.getElementById('language');
  choice.value = code;
  choice.dispatchEvent(new Event('change', { bubbles: true }));
}

// Whether `text` is one of the phrases `phrases` (page section keys of
// `catalog`) with its placeholders filled by anything.
function isPhraseOf(text, catalog, keys) {
  const forms = keys.flatMap((key) => {
    const phrase = catalog.page[key];
    return typeof phrase === 'string' ? [phrase] : Object.values(phrase ?? {});
  });
  return forms.some((form) => new RegExp('^' + form.split(/\{[^}]*\}/)
    .map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('.+?') + '$', 'su').test(text));
}

// The bundled sample in language `code`, in one browser, against the
// programs and the English page:
// - the page opened in the language: its zip holds the English zip's names
//   and bytes but for the charts, which are trellin-export --language's
//   (so is the open chart);
// - a dump cut by one byte: the rescue offer worded in the language, the
//   programs' line under it unchanged, lang="en";
// - the English result switched to the language: the same rows, history
//   and open chart as the page opened in it (no new conversion), and a zip
//   made after the switch holds the language's charts.
// `driver`: {name, open(query) -> {evaluate(fn, arg), waitFor(fn, arg),
// setFiles(paths), zip(label) -> folder unpacked, close()}}; `sample`:
// {path, values (by field id), exportOptions, native: {dir, exercises}
// (the English run's), zipDir (the English page's zip, unpacked)};
// `catalogs`: readCatalogs'.
export async function checkSampleInLanguage(kit, driver, code, sample, catalogs, scratch) {
  const { check, run, program, listFiles, nativeConversion } = kit;
  const label = `${driver.name} ${code}`;
  const charts = path.join(scratch, `charts-${code}`);
  fs.mkdirSync(charts, { recursive: true });
  for (const name of sample.native.exercises) {
    const made = run(program('trellin-export'), ['--format', 'svg', '--language', code, ...sample.exportOptions,
                                                 '--output-dir', charts, name], sample.native.dir);
    check(made.status === 0, `${label}: trellin-export --language ${code} ${name}: ${made.stderr}`);
  }
  const englishNames = listFiles(sample.zipDir);
  const compareZip = (what, dir) => {
    const names = listFiles(dir);
    check(JSON.stringify(names) === JSON.stringify(englishNames),
          `${what}: the zip holds ${names.join(' ')}; the English one ${englishNames.join(' ')}`);
    const differing = names.filter((name) => englishNames.includes(name) && !fs.readFileSync(path.join(dir, name)).equals(
      fs.readFileSync(name.endsWith('.svg') ? path.join(charts, name) : path.join(sample.zipDir, name))));
    check(differing.length === 0, `${what}: not the English zip's bytes (other files) nor trellin-export ` +
                                  `--language ${code}'s (charts): ${differing.join(' ')}`);
    const svgs = names.filter((name) => name.endsWith('.svg')).length;
    console.log(`${what}: ${names.length - differing.length} of ${names.length} files as they must be ` +
                `(${svgs} charts trellin-export --language ${code}'s, the rest the English zip's)`);
  };
  const openChartIsTheExports = (what, shown) => {
    const file = path.join(charts, shown.chartOf.replace(/\.hrm$/, '.svg'));
    check(shown.chartOf !== '' && fs.existsSync(file) && Buffer.from(shown.chart, 'base64').equals(fs.readFileSync(file)),
          `${what}: the open chart (of ${shown.chartOf || 'none'}) is not trellin-export --language ${code}'s`);
  };

  const opened = await driver.open(`?lang=${code}`);
  await opened.setFiles([sample.path]);
  await opened.evaluate(fillAndConvert, sample.values);
  await opened.waitFor(pageIsSettled);
  await opened.waitFor(chartIsDrawn);
  const fresh = await opened.evaluate(resultWords);
  check(fresh.lang === code, `${label}: <html lang> is ${fresh.lang}`);
  openChartIsTheExports(`${label}: the sample`, fresh);
  await opened.evaluate(checkEveryFormat);
  compareZip(`${label}: the sample's zip`, await opened.zip(`${code}-sample`));

  // A dump of 20 exercises cut by one byte: its count lost, its records whole.
  const whole = path.join(scratch, 'whole.dmp');
  const cut = path.join(scratch, 'cut.dmp');
  if (!fs.existsSync(cut)) {
    const made = run(program('make_sample_dump'), [whole, '20', '4', '30'], scratch);
    check(made.status === 0, 'make_sample_dump: ' + made.stderr);
    fs.writeFileSync(cut, fs.readFileSync(whole).subarray(0, -1));
  }
  const native = nativeConversion(`${code}-cut`, 'cut.dmp', fs.readFileSync(cut), 2005, 0);
  await opened.setFiles([cut]);
  await opened.evaluate(fillAndConvert, { year: 2005, rest: 0 });
  await opened.waitFor(pageIsSettled);
  const rescue = await opened.evaluate(rescueWords);
  const own = catalogs[code];
  const english = catalogs.en;
  const wordKeys = ['rescue.cut', 'rescue.cutNone'];
  check(rescue.shown && rescue.wordsLang === code &&
        isPhraseOf(rescue.title, own, ['rescue.cutTitle']) && !isPhraseOf(rescue.title, english, ['rescue.cutTitle']) &&
        isPhraseOf(rescue.words, own, wordKeys) && !isPhraseOf(rescue.words, english, wordKeys) &&
        isPhraseOf(rescue.button, own, ['rescue.button']) && /\b20\b/.test(rescue.button) &&
        native.problems.includes(rescue.line) && rescue.lineLang === 'en',
        `${label}: a dump cut by one byte: ${JSON.stringify(rescue)}; the programs' lines: ${native.problems.join(' / ')}`);
  console.log(`${label}: cut by one byte: "${rescue.title}" / "${rescue.words}" / [${rescue.button}] ` +
              `over the programs' line (lang ${rescue.lineLang})`);
  await opened.close();

  const switched = await driver.open('');
  await switched.setFiles([sample.path]);
  await switched.evaluate(fillAndConvert, sample.values);
  await switched.waitFor(pageIsSettled);
  await switched.waitFor(chartIsDrawn);
  const before = await switched.evaluate(resultWords);
  await switched.evaluate(chooseLanguage, code);
  await switched.waitFor(([wanted, old]) => document.documentElement.lang === wanted &&
                                            !document.getElementById('chart').hidden &&
                                            document.getElementById('chart-image').complete &&
                                            !document.getElementById('chart-image').src.endsWith(old), [code, before.chart.slice(-40)]);
  // The last parts of the rewording, a few tasks on.
  await switched.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
  const after = await switched.evaluate(resultWords);
  const unlike = ['text', 'labels', 'chartOf', 'chart'].filter((key) => after[key] !== fresh[key]);
  check(unlike.length === 0 && after.text !== before.text,
        `${label}: the English result switched is not the page opened in ${code}: ${unlike.join(', ')} differ` +
        (unlike.includes('text') ? `:\n  ${firstLineApart(fresh.text, after.text)}` : ''));
  await switched.evaluate(checkEveryFormat);
  compareZip(`${label}: the zip made after the switch`, await switched.zip(`${code}-switched`));
  await switched.close();
}

function firstLineApart(wanted, shown) {
  const a = wanted.split('\n');
  const b = shown.split('\n');
  const at = a.findIndex((line, index) => line !== b[index]);
  return `line ${at}: "${a[at]}" (opened in it) against "${b[at]}" (switched)`;
}

// Runs in the page: the buttons, links and column headings that do not
// keep to their box or wrap cleanly, one line each naming the element: a
// text reaching out of its box, a word broken across two lines, a download
// link (a format's name) on two lines.
export function controlProblems() {
  const problems = [];
  const name = (element) => `${element.localName}${element.id ? '#' + element.id : ''} "${element.textContent.trim()}"`;
  const visible = (element) => element.getClientRects().length > 0 && element.getBoundingClientRect().width > 1 &&
                               getComputedStyle(element).visibility !== 'hidden';
  const rectsOf = (node, start = 0, end = undefined) => {
    const range = document.createRange();
    if (end === undefined) range.selectNodeContents(node);
    else {
      range.setStart(node, start);
      range.setEnd(node, end);
    }
    return [...range.getClientRects()].filter((rect) => rect.width > 0);
  };
  for (const element of document.querySelectorAll('button, a[href], a[download], summary, thead th')) {
    if (!visible(element) || element.closest('[hidden]')) continue;
    const box = element.getBoundingClientRect();
    if (rectsOf(element).some((rect) => rect.left < box.left - 0.5 || rect.right > box.right + 0.5) ||
        element.scrollWidth > element.clientWidth + 1) {
      problems.push(`${name(element)} reaches out of its box`);
    }
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      const text = walker.currentNode;
      for (const word of text.data.matchAll(/\S+/g)) {
        const tops = new Set(rectsOf(text, word.index, word.index + word[0].length).map((rect) => Math.round(rect.top)));
        if (tops.size > 1) problems.push(`${name(element)} breaks the word "${word[0]}"`);
      }
    }
    if (element.closest('.cell-download') && new Set(rectsOf(element).map((rect) => Math.round(rect.top))).size > 1) {
      problems.push(`the download link ${name(element)} stands on two lines`);
    }
  }
  return problems;
}

// Runs in the page: how the cells of the open row and of the first closed
// one are laid out, by their class (never by their worded data-label): for
// each, whether it shows, its label before it (a phone's), its alignment,
// wrapping and colour. The same in every language.
export function rowCellStyles() {
  const rows = { open: document.querySelector('#exercises tr.exercise[aria-current=true]'),
                 closed: document.querySelector('#exercises tr.exercise:not([aria-current=true])') };
  const styles = {};
  for (const [which, row] of Object.entries(rows)) {
    if (!row) continue;
    for (const cell of row.querySelectorAll(':scope > td')) {
      const column = [...cell.classList].find((name) => name.startsWith('cell-'));
      const style = getComputedStyle(cell);
      const before = getComputedStyle(cell, '::before').content;
      const box = cell.getBoundingClientRect();
      styles[`${which} ${column}`] = [box.width > 1 && box.height > 1 ? 'shown' : 'hidden',
        before === 'none' || before === 'normal' ? 'no label' : 'labelled',
        style.textAlign, style.whiteSpace, cell.classList.contains('empty') ? '' : style.color].join(', ');
    }
  }
  return styles;
}

// The layout in every language of `languages` at 360 px (and the result's
// headings at 1280 px): the form with its settings shown and a file chosen,
// and the sample's result (checkRowsFit at every phone width too): nothing
// wider than the screen, no label apart from its control (layoutProblems),
// the buttons, links and headings kept to their boxes (controlProblems),
// the rows' cells laid out as in English (rowCellStyles). `driver` as checkSampleInLanguage's, whose page also has resize(width).
export async function checkLayoutInLanguages(driver, check, languages, samplePath) {
  const english = {};
  for (const code of ['en', ...languages.filter((other) => other !== 'en')]) {
    const label = `${driver.name} ${code}`;
    const opened = await driver.open(`?lang=${code}`);
    await opened.resize(360);
    await opened.setFiles([samplePath]);
    await opened.evaluate(() => {
      const change = document.getElementById('settings-change');
      if (change.checkVisibility()) change.click();
    });
    const form = [...await opened.evaluate(layoutProblems), ...await opened.evaluate(controlProblems)];
    check(form.length === 0, `${label}: the form at 360 px: ${form.join('; ')}`);
    await opened.evaluate(fillAndConvert, { year: 2005, rest: 52 });
    await opened.waitFor(pageIsSettled);
    await opened.waitFor(chartIsDrawn);
    await checkRowsFit(opened, (width) => opened.resize(width), check, `${label}: the sample`);
    for (const width of [360, 1280]) {
      await opened.resize(width);
      const result = [...(width === 360 ? await opened.evaluate(layoutProblems) : []),
                      ...await opened.evaluate(controlProblems)];
      // The rows laid out as the English ones: their cells shown, labelled,
      // aligned and wrapped alike.
      const cells = await opened.evaluate(rowCellStyles);
      if (code === 'en') english[width] = cells;
      for (const [cell, style] of Object.entries(english[width])) {
        if (cells[cell] === style) continue;
        const [shown, wanted] = [(cells[cell] ?? '').split(', '), style.split(', ')];
        const apart = wanted.map((value, at) => [shown[at], value]).filter(([a, b]) => a !== b);
        result.push(`the ${cell} is ${apart.map(([a]) => a || 'absent').join(', ')}, in English ` +
                    apart.map(([, b]) => b).join(', '));
      }
      check(result.length === 0, `${label}: the sample's result at ${width} px: ${result.join('; ')}`);
    }
    console.log(`${label}: the layout of the form and the sample's result checked`);
    await opened.close();
  }
}
