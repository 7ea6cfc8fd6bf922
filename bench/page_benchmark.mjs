// How fast the page is, in Debian's Chromium and Firefox ESR from file://:
// prints figures, the median of RUNS runs each (5 by default), and asserts
// nothing.
//
//   node bench/page_benchmark.mjs PAGE NATIVE_BUILD [RUNS]
//
// PAGE is a trellin.html; NATIVE_BUILD a build directory with
// make_sample_dump, which makes the dump of 255 records (44 laps, 60
// samples each). Measured:
// - load: from the navigation until Convert can be pressed;
// - first rows: from the press of Convert until the first rows of the
//   255-record dump are painted (the next frame after the first row is in
//   the table), and until the table is complete;
// - the longest task of the page's thread from Convert until the table is
//   complete, as the browser's long-task timing reports it (0: none over
//   50 ms), also with the page's CPU slowed 4 times (which reaches the
//   page's thread only, not a worker);
// - the zip of all four formats for the 255 exercises: its size, the time
//   from the press of "Download all (.zip)" (in the page's clock, from the
//   press itself) until the page hands the zip to the browser, with every
//   file still to be made, and again with every file made (the zipping
//   alone);
// - in both browsers at 1280 px and at 360 px (a phone; Firefox's 360 px
//   window is a 348 px page, its scroll bar taking the rest): the load, the
//   Convert of the 255-record dump and both zips, as above; controls found
//   by their ids (never by an accessibility query, which in Firefox over
//   WebDriver BiDi walks the whole tree and takes seconds at 360 px);
// - 300 exercise files chosen at once: Convert until the table is complete,
//   and the longest task meanwhile;
// - the worker's own figures (workerFigures);
// - switching the 255-exercise result from English to German (its chart
//   open), in both browsers at 1280 and 360 px: from the change until
//   every row is reworded, until the open chart is redrawn, and (Chromium)
//   the longest task of the page's thread meanwhile;
// - the page's size and each language's catalog in it, and the JavaScript heap (DevTools' Performance
//   metrics, after a garbage collection) and the module's memory after
//   each of ten conversions in a row.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';

import { launchChromium } from '../tests/browser/chromium.mjs';

import puppeteer from 'puppeteer-core';

const [pageArg, buildArg, runsArg] = process.argv.slice(2);
if (!buildArg) {
  console.error('usage: node bench/page_benchmark.mjs PAGE NATIVE_BUILD [RUNS]');
  process.exit(2);
}
const pagePath = path.resolve(pageArg);
const runs = Number(runsArg || 5);
const fileUrl = pathToFileURL(pagePath).href;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'page-benchmark-'));
const dump = path.join(scratch, 'full.bin');
const made = spawnSync(path.join(path.resolve(buildArg), 'make_sample_dump'), [dump, '255', '44', '60']);
if (made.status !== 0) throw new Error('make_sample_dump failed: ' + made.stderr);
// 300 exercise files: the dump's 255 converted as of 1999 and as of 2005.
const exerciseDir = path.join(scratch, 'exercise-files');
fs.mkdirSync(exerciseDir);
fs.copyFileSync(dump, path.join(exerciseDir, 'full.bin'));
for (const year of [99, 5]) {
  fs.writeFileSync(path.join(exerciseDir, 'config.ini'), `DumpFile=full.bin\r\nStartYear=${year}\r\nRestHR=0\r\n`);
  spawnSync(path.join(path.resolve(buildArg), 'trellin-convert'), [], { cwd: exerciseDir });
}
const exerciseFiles = fs.readdirSync(exerciseDir).filter((name) => name.endsWith('.hrm')).sort()
  .slice(0, 300).map((name) => path.join(exerciseDir, name));

// Before the page's own script: the moments the figures are taken from, in
// the page's clock (milliseconds from the navigation).
function recordMoments() {
  const moments = { longTasks: [] };
  window.benchMoments = moments;
  // Firefox has no long-task timing: its longest task stays unknown.
  if (PerformanceObserver.supportedEntryTypes.includes('longtask')) {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) moments.longTasks.push([entry.startTime, entry.duration]);
    }).observe({ type: 'longtask', buffered: true });
  } else {
    moments.longTasks = null;
  }
  document.addEventListener('click', (event) => {
    if (event.target.id === 'convert') {
      moments.convertAt = performance.now();
      moments.firstRowsAt = undefined;
      moments.doneAt = undefined;
    } else if (event.target.id === 'download-all') {
      moments.zipPressAt = performance.now();
      moments.zipOfferedAt = undefined;
    }
  }, true);
  // The page hands a download to the browser by a click on a link of its own.
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function offered() {
    if (this.download && this.download.endsWith('.zip')) moments.zipOfferedAt = performance.now();
    return click.call(this);
  };
  document.addEventListener('DOMContentLoaded', () => {
    const convert = document.getElementById('convert');
    const result = document.getElementById('result');
    // Rows stand in a row group per month.
    const table = document.getElementById('exercises');
    new MutationObserver(() => {
      if (!convert.disabled && moments.readyAt === undefined) moments.readyAt = performance.now();
    }).observe(convert, { attributes: true });
    new MutationObserver(() => {
      if (moments.convertAt !== undefined && !result.hasAttribute('aria-busy') && moments.doneAt === undefined) {
        moments.doneAt = performance.now();
      }
    }).observe(result, { attributes: true });
    new MutationObserver(() => {
      if (moments.convertAt === undefined || moments.firstRowsAt !== undefined ||
          !table.querySelector('tr.exercise')) return;
      moments.firstRowsAt = -1;
      requestAnimationFrame(() => setTimeout(() => { moments.firstRowsAt = performance.now(); }, 0));
    }).observe(table, { childList: true, subtree: true });
  });
}

// The language the 255-exercise result is switched to, from English.
const kSwitchLanguage = 'de';

// Runs in the page, the 255-exercise result on show with its chart open:
// switches the page to `code` by its control and resolves with the
// milliseconds from the change until every row's name is reworded (the
// first's and the last's, in the document), until the open chart's new
// picture has loaded, and the longest task of the page's thread between
// the change and the later of the two (NaN where the browser has no
// long-task timing; 0: none over 50 ms).
function timeLanguageSwitch(code) {
  return new Promise((resolve) => {
    const table = document.getElementById('exercises');
    const ends = () => {
      const names = table.querySelectorAll('tr.exercise .show-chart');
      return [names[0].textContent, names[names.length - 1].textContent];
    };
    const before = ends();
    const image = document.getElementById('chart-image');
    const oldPicture = image.src;
    let rowsAt;
    let chartAt;
    let started;
    const finish = () => {
      if (rowsAt === undefined || chartAt === undefined) return;
      observer.disconnect();
      // A long task is reported once it ended, a little later.
      setTimeout(() => {
        const tasks = window.benchMoments.longTasks;
        const end = Math.max(rowsAt, chartAt);
        const longest = tasks === null ? NaN
            : tasks.filter(([start, duration]) => start + duration >= started && start <= end)
              .reduce((most, [, duration]) => Math.max(most, duration), 0);
        resolve({ rows: rowsAt - started, chart: chartAt - started, longest });
      }, 200);
    };
    const observer = new MutationObserver(() => {
      if (rowsAt !== undefined) return;
      const now = ends();
      if (now[0] !== before[0] && now[1] !== before[1]) {
        rowsAt = performance.now();
        finish();
      }
    });
    observer.observe(table, { subtree: true, childList: true, characterData: true });
    image.addEventListener('load', function drawn() {
      if (image.src === oldPicture) return;
      image.removeEventListener('load', drawn);
      chartAt = performance.now();
      finish();
    });
    const choice = document.getElementById('language');
    choice.value = code;
    started = performance.now();
    choice.dispatchEvent(new Event('change'));
  });
}

// Runs in the page: the first exercise's chart open (a Convert opens it).
function chartIsOpen() {
  const image = document.getElementById('chart-image');
  return !document.getElementById('chart').hidden && image.complete && image.naturalWidth > 0;
}

// The switch's figures as lines, from timeLanguageSwitch's results.
function switchLines(at, switches, withTasks) {
  const lines = [
    line(`${at}, 255 exercises switched to ${kSwitchLanguage}: until every row is reworded`, switches.map((s) => s.rows)),
    line(`${at}, 255 exercises switched to ${kSwitchLanguage}: until the open chart is redrawn`, switches.map((s) => s.chart)),
  ];
  if (withTasks) {
    lines.push(line(`${at}, 255 exercises switched to ${kSwitchLanguage}: the longest task of the page's thread`,
                    switches.map((s) => s.longest)));
  }
  return lines;
}

// The page's size and each catalog's share of it (its JSON as the page holds it).
function pageSizeLines() {
  const html = fs.readFileSync(pagePath, 'utf8');
  const open = '<script type="application/json" id="catalogs">';
  const start = html.indexOf(open);
  const lines = [`page: ${Buffer.byteLength(html)} bytes`];
  if (start < 0) return lines;
  const text = html.slice(start + open.length, html.indexOf('</script>', start));
  const codes = Object.keys(JSON.parse(text));
  const at = codes.map((code) => text.indexOf(`"${code}":`));
  const shares = codes.map((code, i) => `${code} ${Buffer.byteLength(text.slice(at[i], i + 1 < codes.length ? at[i + 1] : -1))}`);
  lines.push(`the catalogs in the page: ${Buffer.byteLength(text)} bytes; each language's (bytes): ${shares.join(', ')}`);
  return lines;
}

async function openPage(browser, width = 1280) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width, height: 800 } });
  await context.addInitScript(recordMoments);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(fileUrl);
  await page.waitForFunction(() => window.benchMoments.readyAt !== undefined);
  return { context, page, cdp };
}

// Converts the dump (or `files`); the moments of that Convert.
async function convert(page, files = dump) {
  await page.getByLabel('Dump or exercise files').setInputFiles(files);
  await page.getByLabel('Year of the first exercise').fill('1999');
  await page.getByRole('button', { name: 'Convert' }).click();
  await page.waitForFunction(() => window.benchMoments.doneAt !== undefined &&
                                   window.benchMoments.firstRowsAt > 0);
  return page.evaluate(convertMoments);
}

// Runs in the page: the figures of its last Convert.
function convertMoments() {
  const m = window.benchMoments;
  const longest = m.longTasks === null ? NaN
      : m.longTasks.filter(([start]) => start >= m.convertAt - 1 && start < m.doneAt)
        .reduce((most, [, duration]) => Math.max(most, duration), 0);
  return { firstRows: m.firstRowsAt - m.convertAt, done: m.doneAt - m.convertAt, longest };
}

const zipIsOffered = () => window.benchMoments.zipOfferedAt !== undefined;
const zipMilliseconds = () => window.benchMoments.zipOfferedAt - window.benchMoments.zipPressAt;

async function zip(page) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('#download-all').click(),
  ]);
  const file = await download.path();
  await page.waitForFunction(zipIsOffered);
  return { milliseconds: await page.evaluate(zipMilliseconds), bytes: fs.statSync(file).size };
}

// The same in Firefox ESR (puppeteer-core over WebDriver BiDi): a page at
// `width`, its downloads into `downloads`.
async function openFirefoxPage(browser, width, downloads) {
  const context = await browser.createBrowserContext({
    downloadBehavior: { policy: 'allow', downloadPath: downloads },
  });
  const page = await context.newPage();
  await page.setViewport({ width, height: 800 });
  await page.evaluateOnNewDocument(recordMoments);
  await page.goto(fileUrl);
  await page.waitForFunction(() => window.benchMoments.readyAt !== undefined);
  return { context, page };
}

async function convertInFirefox(page) {
  await (await page.$('#files')).uploadFile(dump);
  await page.$eval('#year', (input) => { input.value = ''; });
  await page.type('#year', '1999');
  await page.click('#convert');
  await page.waitForFunction(() => window.benchMoments.doneAt !== undefined &&
                                   window.benchMoments.firstRowsAt > 0);
  return page.evaluate(convertMoments);
}

async function zipInFirefox(page) {
  await page.click('#download-all');
  await page.waitForFunction(zipIsOffered, { timeout: 60000 });
  return { milliseconds: await page.evaluate(zipMilliseconds) };
}

// Firefox's figures at each width: [label, values] pairs.
async function firefoxFigures() {
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: process.env.TRELLIN_FIREFOX || '/usr/bin/firefox-esr', headless: true,
  });
  const lines = [`firefox: ${await browser.version()}`];
  try {
    for (const width of [1280, 360]) {
      const load = [];
      const converted = [];
      const zips = [];
      const switches = [];
      let pageWidth = 0;
      for (let i = 0; i < runs; ++i) {
        const downloads = fs.mkdtempSync(path.join(scratch, 'firefox-'));
        const { context, page } = await openFirefoxPage(browser, width, downloads);
        pageWidth = await page.evaluate(() => document.documentElement.clientWidth);
        load.push(await page.evaluate(() => window.benchMoments.readyAt));
        converted.push(await convertInFirefox(page));
        await page.$$eval('.downloads input[type=checkbox]:enabled', (boxes) => {
          for (const box of boxes) box.checked = true;
        });
        const first = await zipInFirefox(page);
        const again = await zipInFirefox(page);
        zips.push({ first, again });
        await page.waitForFunction(chartIsOpen);
        switches.push(await page.evaluate(timeLanguageSwitch, kSwitchLanguage));
        await context.close();
      }
      const at = `Firefox at ${width} px (a ${pageWidth} px page)`;
      lines.push(line(`${at}: load until Convert can be pressed`, load));
      lines.push(line(`${at}, 255 records: Convert until the first rows are painted`, converted.map((c) => c.firstRows)));
      lines.push(line(`${at}, 255 records: Convert until the table is complete`, converted.map((c) => c.done)));
      lines.push(line(`${at}: zip of all four formats: files still to be made, press to download`, zips.map((z) => z.first.milliseconds)));
      lines.push(line(`${at}: zip of all four formats: every file made, press to download`, zips.map((z) => z.again.milliseconds)));
      lines.push(...switchLines(at, switches, false));
    }
  } finally {
    await browser.close();
  }
  return lines;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const ms = (value) => `${Math.round(value)} ms`;
const line = (label, values, unit = ms) =>
  `${label}: ${unit(median(values))} (runs: ${values.map((v) => Math.round(v)).join(', ')})`;
const figures = (label, values, unit = ms) => console.log(line(label, values, unit));

// The module's memory: in the worker where the page has one, else on the page.
async function moduleBytes(page) {
  const worker = page.workers()[0];
  return (worker || page).evaluate(() => self.Module.HEAPU8.length);
}

// The worker's own figures, medians of RUNS passes over the 255-record
// dump, timed in the worker by calling the module there as the page's
// calls do: the conversion, the reads with the checks of every format
// (and the history), every file of the four formats made, and zipSync over
// the 1,275 files. A page built before the engine (summarizeExercise,
// checkExercise, exportExercise) is timed through those calls.
async function workerFigures(browser) {
  const { context, page } = await openPage(browser);
  const dumpBytes = [...fs.readFileSync(dump)];
  const passes = [];
  for (let i = 0; i < runs; ++i) {
    passes.push(await page.workers()[0].evaluate((bytes) => {
      const formats = ['tcx', 'fit', 'csv', 'svg'];
      const options = ['--sport', 'other', '--time-zone', 'UTC'];
      const time = (fn) => {
        const started = performance.now();
        const value = fn();
        return [performance.now() - started, value];
      };
      const [conversion, converted] = time(() => Module.convertDump('full.bin', new Uint8Array(bytes), 99, 0, () => {}));
      const files = converted.files;
      const entries = {};
      const keep = (file) => {
        if (file) entries[file.name] = [file.bytes, { level: 6, mtime: new Date(2000, 0, 1) }];
      };
      files.forEach(keep);
      if (Module.openExercises) {
        const [reads] = time(() => Module.openExercises(files, options));
        const [making] = time(() => {
          for (const file of files) for (const format of formats) keep(Module.exerciseFile(file.name, format));
        });
        const [zipping] = time(() => fflate.zipSync(entries));
        return { conversion, 'reads, checks, figures and history (openExercises)': reads,
                 'every file made (exerciseFile)': making, 'zipSync': zipping };
      }
      const [reads] = time(() => files.forEach((file) => Module.summarizeExercise(file.bytes)));
      const [history] = time(() => Module.summarizeHistory(files.map((file) => file.bytes)));
      const [checks] = time(() => files.forEach((file) => Module.checkExercise(file.name, file.bytes, formats, options)));
      const [making] = time(() => {
        for (const file of files) {
          for (const format of formats) {
            keep(Module.exportExercise(file.name, file.bytes, ['--format', format, ...options]).files[0]);
          }
        }
      });
      const [zipping] = time(() => fflate.zipSync(entries));
      return { conversion, 'reads (summarizeExercise)': reads, 'history (summarizeHistory)': history,
               'checks (checkExercise)': checks, 'every file made (exportExercise)': making, 'zipSync': zipping };
    }, dumpBytes));
  }
  await context.close();
  return Object.keys(passes[0]).map((name) =>
    `in the worker, 255 records: ${name}: ${ms(median(passes.map((pass) => pass[name])))} ` +
    `(runs: ${passes.map((pass) => Math.round(pass[name])).join(', ')})`);
}

const browser = await launchChromium();
try {
  console.log(`page: ${pagePath}, ${fs.statSync(pagePath).size} bytes; ${runs} runs each`);
  for (const text of pageSizeLines()) console.log(text);
  const load = [];
  const conversions = { 1: [], 4: [] };
  const zips = [];
  const chosenFiles = [];
  for (let i = 0; i < runs; ++i) {
    const { context, page, cdp } = await openPage(browser);
    load.push(await page.evaluate(() => window.benchMoments.readyAt));
    conversions[1].push(await convert(page));
    await page.locator('.downloads input[type=checkbox]:enabled').evaluateAll((boxes) => {
      for (const box of boxes) box.checked = true;
    });
    const first = await zip(page);
    const again = await zip(page);
    zips.push({ first, again });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    conversions[4].push(await convert(page));
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    chosenFiles.push(await convert(page, exerciseFiles));
    await context.close();
  }
  figures('load until Convert can be pressed', load);
  for (const rate of [1, 4]) {
    const slowed = rate === 1 ? '' : `, the page's CPU slowed ${rate} times`;
    figures(`255 records${slowed}: Convert until the first rows are painted`, conversions[rate].map((c) => c.firstRows));
    figures(`255 records${slowed}: Convert until the table is complete`, conversions[rate].map((c) => c.done));
    figures(`255 records${slowed}: the longest task of the page's thread`, conversions[rate].map((c) => c.longest));
  }
  figures(`${exerciseFiles.length} exercise files: Convert until the table is complete`, chosenFiles.map((c) => c.done));
  figures(`${exerciseFiles.length} exercise files: the longest task of the page's thread`, chosenFiles.map((c) => c.longest));
  figures('zip of all four formats: bytes', zips.map((z) => z.first.bytes), (v) => `${v}`);
  figures('zip of all four formats: files still to be made, press to download', zips.map((z) => z.first.milliseconds));
  figures('zip of all four formats: every file made, press to download', zips.map((z) => z.again.milliseconds));

  // The language switched after the 255 exercises' Convert, at 1280 px.
  {
    const switches = [];
    for (let i = 0; i < runs; ++i) {
      const { context, page } = await openPage(browser);
      await convert(page);
      await page.waitForFunction(chartIsOpen);
      switches.push(await page.evaluate(timeLanguageSwitch, kSwitchLanguage));
      await context.close();
    }
    for (const text of switchLines('Chromium at 1280 px', switches, true)) console.log(text);
  }

  // Chromium on a phone's screen: the load, the Convert and both zips.
  {
    const load360 = [];
    const converted = [];
    const zips360 = [];
    const switches360 = [];
    for (let i = 0; i < runs; ++i) {
      const { context, page } = await openPage(browser, 360);
      load360.push(await page.evaluate(() => window.benchMoments.readyAt));
      converted.push(await convert(page));
      await page.locator('.downloads input[type=checkbox]:enabled').evaluateAll((boxes) => {
        for (const box of boxes) box.checked = true;
      });
      zips360.push({ first: await zip(page), again: await zip(page) });
      await page.waitForFunction(chartIsOpen);
      switches360.push(await page.evaluate(timeLanguageSwitch, kSwitchLanguage));
      await context.close();
    }
    const at = 'Chromium at 360 px';
    figures(`${at}: load until Convert can be pressed`, load360);
    figures(`${at}, 255 records: Convert until the first rows are painted`, converted.map((c) => c.firstRows));
    figures(`${at}, 255 records: Convert until the table is complete`, converted.map((c) => c.done));
    figures(`${at}, 255 records: the longest task of the page's thread`, converted.map((c) => c.longest));
    figures(`${at}: zip of all four formats: files still to be made, press to download`, zips360.map((z) => z.first.milliseconds));
    figures(`${at}: zip of all four formats: every file made, press to download`, zips360.map((z) => z.again.milliseconds));
    for (const text of switchLines(at, switches360, true)) console.log(text);
  }

  for (const line of await workerFigures(browser)) console.log(line);

  const { context, page, cdp } = await openPage(browser);
  await cdp.send('Performance.enable');
  const heap = [];
  const memory = [];
  for (let i = 0; i < 10; ++i) {
    await convert(page);
    await cdp.send('HeapProfiler.collectGarbage');
    const { metrics } = await cdp.send('Performance.getMetrics');
    heap.push(metrics.find((metric) => metric.name === 'JSHeapUsedSize').value);
    memory.push(await moduleBytes(page));
  }
  console.log(`ten conversions: the page's JavaScript heap after each (MB): ` +
              heap.map((bytes) => (bytes / 1048576).toFixed(1)).join(', '));
  console.log(`ten conversions: the module's memory after each (MB): ` +
              memory.map((bytes) => (bytes / 1048576).toFixed(1)).join(', '));
  await context.close();
  await browser.close();
  for (const text of await firefoxFigures()) console.log(text);
} finally {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
