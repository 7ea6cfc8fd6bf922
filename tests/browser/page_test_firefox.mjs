// The page's main cases in a second browser, Debian's Firefox ESR, driven
// through npm puppeteer-core over WebDriver BiDi (it downloads no browser):
// the bundled sample's zip byte for byte what the programs write (and the
// same bytes in two browser zones), a cut dump, the 255-exercise dump (and
// its 1-byte cut, rescued), files that are no dump (their verdict's heading)
// and exercise files as input, each with the lines the programs print; a
// result that follows the form (a new sport, then a new year, no Convert);
// the layout at 360 px; the form with three mistakes and a result being
// updated, seen at 360 and 1280 px, light and dark; no request beyond the
// page, its worker and data: URLs; no console error; the sample in German
// and Polish and the layout in every listed language, as in Chromium
// (checkSampleInLanguage, checkLayoutInLanguages). page_test.mjs runs
// these and more in Chromium.
//
//   node tests/browser/page_test_firefox.mjs PAGE NATIVE_BUILD OUT_DIR
//
// As page_test.mjs; TRELLIN_FIREFOX names another Firefox.
import fs from 'node:fs';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import { changeAndFollow, checkLayoutInLanguages, checkRowsFit, checkSampleInLanguage, kPageLanguages, listedLanguages, readCatalogs, describeRequests, expectedZipName, holdWorkerAnswers, kCutDumpWords, layoutProblems, moduleTables, noisePng, pageTestArguments, pageTestKit, requestsBeyondThePage, rescueState, seededBytes, smallPdf, verdictProblems, verdictState } from './page_checks.mjs';

const { pagePath, nativeBuild, outDir, sourceDir, scratch, fileUrl } =
  pageTestArguments('page_test_firefox.mjs', 'page-test-firefox');
const { tally, check, run, program, listFiles, unpackZip, nativeConversion, nativeExports, compareFiles, sameLines } =
  pageTestKit(nativeBuild, scratch);
const samplePath = path.join(sourceDir, 'sample/sample.dmp');

// The page in a fresh context whose downloads go to their own folder:
// {context, page, downloads, requests, errors}.
async function openPage(browser, label, timeZone, initScript = undefined, query = '') {
  const downloads = path.join(scratch, label, 'downloads');
  fs.mkdirSync(downloads, { recursive: true });
  const context = await browser.createBrowserContext({
    downloadBehavior: { policy: 'allow', downloadPath: downloads },
  });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.emulateTimezone(timeZone);
  await page.setViewport({ width: 1280, height: 800 });
  if (initScript) await page.evaluateOnNewDocument(initScript);
  await page.goto(fileUrl + query);
  await page.waitForFunction(() => !document.getElementById('convert').disabled);
  return { context, page, downloads, requests, errors, pageUrl: fileUrl + query };
}

// The control a visible label names, as a person finds it.
function byLabel(page, text) {
  return page.evaluateHandle((wanted) => {
    const label = [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === wanted);
    return label && label.control;
  }, text);
}

function button(page, text) {
  return page.evaluateHandle((wanted) =>
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === wanted), text);
}

async function typeInto(page, label, text) {
  const field = await byLabel(page, label);
  await field.evaluate((input) => { input.value = ''; });
  await field.type(String(text));
}

// The settings with a default, folded into one line on a narrow screen,
// shown by their Change button.
async function showSettings(page) {
  const change = await page.$('#settings-change');
  if (await change.isVisible()) await change.click();
}

// Types `text` into the field `label` and leaves it by Tab.
async function typeAndLeave(page, label, text) {
  await typeInto(page, label, text);
  await page.keyboard.press('Tab');
}

// Fills the form and presses Convert; resolves once the page is no longer busy.
async function convert(page, files, values) {
  await (await byLabel(page, 'Dump or exercise files')).uploadFile(...[].concat(files));
  await showSettings(page);
  if (values.year !== undefined) await typeInto(page, 'Year of the first exercise', values.year);
  if (values.rest !== undefined) await typeInto(page, 'Resting heart rate', values.rest);
  if (values.zone !== undefined) await (await byLabel(page, 'Time zone')).select(values.zone);
  if (values.sport !== undefined) await (await byLabel(page, 'Sport')).select(values.sport);
  await (await button(page, 'Convert')).click();
  await page.waitForFunction(() => !document.getElementById('result').hasAttribute('aria-busy'));
}

// The formats as the module has them: a format added there is compared
// here with no edit.
const { formats: moduleFormats } = await moduleTables(pagePath);

// Every format box checked: the formats the page offers, which must be
// every one of the module's, by its label.
async function checkAllFormats(page) {
  const offered = await page.evaluate(() => [...document.querySelectorAll('.downloads input[type=checkbox]')]
    .filter((box) => !box.disabled).map((box) => {
      box.checked = true;
      return { name: box.value, label: box.labels[0].textContent.trim() };
    }));
  const byName = (list) => JSON.stringify(list.map(({ name, label }) => [name, label]).sort());
  check(byName(offered) === byName(moduleFormats),
        `the page offers ${byName(offered)}, the module's formats are ${byName(moduleFormats)}`);
  return offered.map((format) => format.name);
}

// The file a click on `start` downloads, once it is complete.
async function download(opened, start) {
  for (const name of fs.readdirSync(opened.downloads)) fs.rmSync(path.join(opened.downloads, name));
  await start();
  for (;;) {
    const names = fs.readdirSync(opened.downloads);
    // The browser renames its temporary file once the download is done,
    // perhaps between the listing and the stat.
    const size = names.length === 1 ? fs.statSync(path.join(opened.downloads, names[0]),
                                                  { throwIfNoEntry: false })?.size : 0;
    if (names.length === 1 && !names[0].endsWith('.part') && size > 0) {
      await new Promise((resolve) => setTimeout(resolve, 200));
      return path.join(opened.downloads, names[0]);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function downloadZip(opened, label) {
  const zip = await download(opened, async () => (await button(opened.page, 'Download all (.zip)')).click());
  const news = await opened.page.evaluate(() => {
    const region = document.getElementById('zip-news');
    return region.getAttribute('role') + ': ' + region.textContent;
  });
  const tested = run('unzip', ['-t', zip], scratch);
  check(tested.status === 0, `${label}: unzip -t ${zip}:\n${tested.stdout}${tested.stderr}`);
  const dir = path.join(scratch, label, 'page');
  fs.mkdirSync(dir, { recursive: true });
  run('unzip', ['-o', '-q', zip, '-d', dir], scratch);
  return { dir, bytes: fs.readFileSync(zip), name: path.basename(zip), news };
}

// The programs' lines above the table and in each row, word for word
// under the page's own sentences.
function shownMessages(page) {
  return page.evaluate(() => [...document.querySelectorAll('#messages:not([hidden]) li samp')].map((line) => line.textContent));
}

function rowMessages(page) {
  return page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#exercises tr.exercise')].map((row) =>
    [(row.querySelector('.file-name') || row.querySelector('.show-chart')).textContent,
     [...row.querySelectorAll('td[data-label=Messages] li samp')].map((line) => line.textContent)])));
}

async function checkLayout(page, label, width) {
  await page.setViewport({ width, height: 800 });
  const problems = await page.evaluate(layoutProblems);
  check(problems.length === 0, `${label} at ${width} px: ${problems.join('; ')}`);
}

// A dump and the form's values: the page's zip and lines against the programs'.
async function convertAndCompare(opened, label, dumpPath, values) {
  const started = Date.now();
  await convert(opened.page, dumpPath, values);
  return compareWithPrograms(opened, label, dumpPath, values, Date.now() - started);
}

// The result on show, of `dumpPath` with `values` in the form, against the programs'.
async function compareWithPrograms(opened, label, dumpPath, values, milliseconds = 0) {
  const { page } = opened;
  const formats = await checkAllFormats(page);
  const zone = await (await byLabel(page, 'Time zone')).evaluate((select) => select.value);
  const [kind, zoneValue] = zone.split(/:(.*)/s);
  const exportOptions = ['--sport', values.sport || 'other',
                         kind === 'offset' ? '--utc-offset' : '--time-zone', zoneValue];
  const native = nativeConversion(label, path.basename(dumpPath), fs.readFileSync(dumpPath), values.year, values.rest);
  const exported = nativeExports(native.dir, native.exercises, formats, exportOptions);
  sameLines(`${label}: conversion lines`, await shownMessages(page), native.problems);
  const rows = await rowMessages(page);
  check(Object.keys(rows).length === native.exercises.length, `${label}: one row per exercise`);
  for (const name of native.exercises) sameLines(`${label}: ${name}`, rows[name] || [], exported.problems[name]);
  const zip = await downloadZip(opened, label);
  compareFiles(label, zip.dir, exported.files);
  const zipName = expectedZipName(native.dir, native.exercises);
  check(zip.name === zipName && zip.news.startsWith(`status: ${zipName} is ready: ${native.exercises.length} exercise`),
        `${label}: the zip is ${zip.name}, not ${zipName}; its news: ${zip.news}`);
  return { milliseconds, native, zipBytes: zip.bytes, zip };
}

function checkQuiet(label, opened) {
  const others = requestsBeyondThePage(opened.requests, opened.pageUrl);
  console.log(`${label}: requests: ${describeRequests(opened.requests, opened.pageUrl)}`);
  check(others.length === 0, `${label}: requests beyond the page: ${others.join(' ')}`);
  check(opened.errors.length === 0, `${label}: console errors: ${opened.errors.join(' | ')}`);
}

async function screenshot(page, name) {
  const file = path.join(outDir, name);
  await page.screenshot({ path: file });
  console.log(`screenshot: ${file}`);
}

// What a person sees of the form with three mistakes, and of a result
// being updated after the sport changed (the worker's answer held), at 360
// and 1280 px in `browser`, whose colour scheme is `scheme`.
async function formScreenshots(browser, scheme) {
  const opened = await openPage(browser, `form-${scheme}`, 'Europe/Berlin', holdWorkerAnswers);
  const { page } = opened;
  for (const width of [360, 1280]) {
    await page.setViewport({ width, height: 800 });
    await convert(page, [], { year: 'x', rest: '300' });
    const focus = await page.evaluate(() => document.activeElement.id);
    check(focus === 'error-summary', `three mistakes at ${width} px: focus on #${focus}, not the summary`);
    await checkLayout(page, `three mistakes ${scheme}`, width);
    await page.evaluate(() => window.scrollTo(0, 0));
    await screenshot(page, `firefox-mistakes-${width}-${scheme}.png`);
  }
  await convert(page, samplePath, { year: 2005, rest: 52, sport: 'running' });
  await page.evaluate(() => { window.testHold = { queue: [] }; });
  await (await byLabel(page, 'Sport')).select('biking');
  await page.waitForFunction(() => document.getElementById('result').classList.contains('updating'));
  for (const width of [360, 1280]) {
    await checkLayout(page, `updating ${scheme}`, width);
    // Two frames, for the rows that came into view to be drawn (content-visibility).
    await page.evaluate(() => new Promise((resolve) => {
      document.getElementById('result-title').scrollIntoView();
      requestAnimationFrame(() => requestAnimationFrame(resolve));
    }));
    await screenshot(page, `firefox-updating-${width}-${scheme}.png`);
  }
  await page.evaluate(() => window.testRelease());
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Updated: '));
  checkQuiet(`form ${scheme}`, opened);
  await opened.context.close();
}

// The driver checkSampleInLanguage takes: the page by ids, in any language.
function firefoxDriver(browser) {
  return {
    name: 'firefox',
    async open(query) {
      const opened = await openPage(browser, `language${query.replace(/\W/g, '-')}`, 'Europe/Berlin', undefined, query);
      const { page } = opened;
      return {
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitFor: (fn, arg) => page.waitForFunction(fn, { timeout: 60000 }, arg),
        setFiles: async (paths) => (await page.$('#files')).uploadFile(...paths),
        resize: (width) => page.setViewport({ width, height: 800 }),
        async zip(label) {
          const zip = await download(opened, () => page.click('#download-all'));
          return unpackZip(label, zip);
        },
        async close() {
          checkQuiet(`firefox ${query || 'English'}`, opened);
          await opened.context.close();
        },
      };
    },
  };
}

const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath: process.env.TRELLIN_FIREFOX || '/usr/bin/firefox-esr',
  headless: true,
});
try {
  console.log(`firefox: ${await browser.version()}`);
  {
    // Results that follow the form: a new sport, then a new year, with no
    // Convert: the files are the programs' for the new values. (First of
    // all: once a download started, headless Firefox gives its pages no
    // focus again, and a field left then fires no change.)
    const follow = await openPage(browser, 'follow', 'Europe/Berlin');
    await convert(follow.page, samplePath, { year: 2005, rest: 52, sport: 'running' });
    await changeAndFollow(follow.page, async () => (await byLabel(follow.page, 'Sport')).select('biking'));
    const sameNames = Object.keys(await rowMessages(follow.page));
    await changeAndFollow(follow.page, () => typeAndLeave(follow.page, 'Year of the first exercise', '2006'));
    const newNames = Object.keys(await rowMessages(follow.page));
    check(sameNames.every((name) => name.startsWith('05')) && newNames.length === 6 &&
          newNames.every((name) => name.startsWith('06')),
          `a new sport keeps the names, a new year renames them: ${sameNames.join(' ')} / ${newNames.join(' ')}`);
    await compareWithPrograms(follow, 'sample-biking-2006', samplePath, { year: 2006, rest: 52, sport: 'biking' });
    checkQuiet('the form followed', follow);
    await follow.context.close();
  }
  // The sample, a cut dump and exercise files, in Europe/Berlin.
  const berlin = await openPage(browser, 'sample', 'Europe/Berlin');
  const { page } = berlin;
  const sample = await convertAndCompare(berlin, 'sample', samplePath, { year: 2005, rest: 52, sport: 'running' });
  const chart = await page.evaluate(() => ({
    shown: !document.getElementById('chart').hidden,
    alt: document.getElementById('chart-image').alt,
    first: document.querySelector('#exercises tr.exercise .show-chart').textContent,
  }));
  check(chart.shown && chart.alt.startsWith(chart.first + ':'), `sample: the first exercise's chart is shown: ${JSON.stringify(chart)}`);
  await checkRowsFit(page, (width) => page.setViewport({ width, height: 800 }), check, 'sample');
  await checkLayout(page, 'sample', 360);
  await screenshot(page, 'firefox-sample-360.png');
  await checkLayout(page, 'sample', 1280);
  // The sample in each of kPageLanguages: its zip, a cut dump, the switch.
  {
    const catalogs = readCatalogs(sourceDir);
    const languageScratch = path.join(scratch, 'languages');
    fs.mkdirSync(languageScratch, { recursive: true });
    for (const code of kPageLanguages) {
      await checkSampleInLanguage({ check, run, program, listFiles, nativeConversion }, firefoxDriver(browser), code, {
        path: samplePath, values: { year: 2005, rest: 52, sport: 'running', zone: 'zone:Europe/Berlin' },
        exportOptions: ['--sport', 'running', '--time-zone', 'Europe/Berlin'], native: sample.native,
        zipDir: sample.zip.dir,
      }, catalogs, languageScratch);
    }
    await checkLayoutInLanguages(firefoxDriver(browser), check, listedLanguages(catalogs), samplePath);
  }


  const sampleBytes = fs.readFileSync(samplePath);
  const cut = path.join(scratch, 'inputs', 'cut.bin');
  fs.mkdirSync(path.dirname(cut), { recursive: true });
  fs.writeFileSync(cut, Buffer.concat([sampleBytes.subarray(0, 2 * 666 + 100), sampleBytes.subarray(-4)]));
  await convert(page, cut, { year: 2005, rest: 52 });
  const cutNative = nativeConversion('cut', 'cut.bin', fs.readFileSync(cut), 2005, 52);
  sameLines('cut.bin: conversion lines', await shownMessages(page), cutNative.problems);
  check(Object.keys(await rowMessages(page)).length === cutNative.exercises.length,
        `cut.bin: ${cutNative.exercises.length} rows`);
  console.log(`cut.bin: ${cutNative.exercises.length} exercises; the page shows: ${(await shownMessages(page)).join(' / ')}`);

  // Files that are no dump: the verdict leads, the rest folded under it;
  // its heading names the kind the converter tells (the settings file is
  // handed over as dump.bin, config.ini being the form's).
  const wrongFiles = [
    ['picture.png', noisePng(120, 80, 34), 'picture.png is a PNG picture, not a dump of the monitor'],
    ['random.bin', seededBytes(96 * 1024, 2026), undefined],
    ['scan.pdf', smallPdf(), 'scan.pdf is a PDF document, not a dump of the monitor'],
    ['config.ini', Buffer.from('DumpFile=d.bin\r\nStartYear=5\r\nRestHR=52\r\n'),
     'config.ini is the converter\'s settings file, not a dump of the monitor: choose the dump it names, d.bin'],
  ];
  for (const [name, bytes, title] of wrongFiles) {
    const file = path.join(scratch, 'inputs', name);
    fs.writeFileSync(file, bytes);
    await convert(page, file, { year: 2005, rest: 52 });
    const native = nativeConversion(name, name === 'config.ini' ? 'dump.bin' : name, bytes, 2005, 52);
    const problems = verdictProblems(await page.evaluate(verdictState), name, native.problems.at(-1),
                                     native.exercises.length, title);
    check(problems.length === 0, `${name}: ${problems.join('; ')}`);
    const above = native.problems.filter((line) => !native.exercises.some((exercise) =>
      line.includes(`(exercise file "${exercise}")`)));
    sameLines(`${name}: the folded lines`, await shownMessages(page), above.slice(0, -1));
    if (name === 'picture.png') {
      await checkLayout(page, name, 360);
      await page.evaluate(() => document.getElementById('status').scrollIntoView());
      await screenshot(page, 'firefox-picture-360.png');
      await checkLayout(page, name, 1280);
    }
  }

  const broken = path.join(scratch, 'inputs', 'broken.hrm');
  fs.writeFileSync(broken, '[Params]\r\nVersion=106\r\n');
  const renamed = path.join(scratch, 'inputs', 'Läufe März ' + sample.native.exercises[1]);
  fs.copyFileSync(path.join(sample.native.dir, sample.native.exercises[1]), renamed);
  const chosen = [path.join(sample.native.dir, sample.native.exercises[0]), renamed, broken];
  await convert(page, chosen, { sport: 'other' });
  const formats = await checkAllFormats(page);
  const hrmDir = path.join(scratch, 'exercise-files', 'native');
  fs.mkdirSync(hrmDir, { recursive: true });
  for (const file of chosen) fs.copyFileSync(file, path.join(hrmDir, path.basename(file)));
  const hrmExports = nativeExports(hrmDir, chosen.map((file) => path.basename(file)), formats,
                                   ['--sport', 'other', '--time-zone', 'Europe/Berlin']);
  const rows = await rowMessages(page);
  for (const [name, expected] of Object.entries(hrmExports.problems)) {
    sameLines(`exercise files: ${name}`, rows[name] || [], expected);
  }
  compareFiles('exercise files', (await downloadZip(berlin, 'exercise-files')).dir, hrmExports.files);
  checkQuiet('Europe/Berlin', berlin);
  await berlin.context.close();

  // The same zip from a browser far from the zone chosen.
  const far = await openPage(browser, 'sample-far', 'America/Sao_Paulo');
  // On a phone's screen.
  await far.page.setViewport({ width: 360, height: 740 });
  const again = await convertAndCompare(far, 'sample-far', samplePath,
                                        { year: 2005, rest: 52, sport: 'running', zone: 'zone:Europe/Berlin' });
  check(again.zipBytes.equals(sample.zipBytes),
        'the sample\'s zip is the same bytes in a browser in America/Sao_Paulo at 360 px as in Europe/Berlin');
  check(again.zip.name === sample.zip.name, `the zip's name is the same in both zones: ${again.zip.name}`);
  console.log(`sample's zip at 360 px: ${again.zip.name}; ${again.zip.news}`);
  checkQuiet('America/Sao_Paulo', far);
  await far.context.close();

  // 255 records of 44 laps and 60 samples each, then its progress at 360 px.
  const dump = path.join(scratch, 'full-dump', 'full.bin');
  fs.mkdirSync(path.dirname(dump), { recursive: true });
  const made = run(program('make_sample_dump'), [dump, '255', '44', '60'], scratch);
  check(made.status === 0, 'make_sample_dump: ' + made.stderr);
  // Firefox takes no old link name (Asia/Calcutta) for its zone.
  const calcutta = await openPage(browser, 'full-dump', 'Asia/Kolkata', holdWorkerAnswers);
  const full = await convertAndCompare(calcutta, 'full-dump', dump, { year: 1999, rest: 61, sport: 'biking' });
  await checkLayout(calcutta.page, 'full-dump', 360);
  await checkRowsFit(calcutta.page, (width) => calcutta.page.setViewport({ width, height: 800 }), check,
                     'full-dump');

  await (await byLabel(calcutta.page, 'Dump or exercise files')).uploadFile(dump);
  const held = async (name, after, start) => {
    await calcutta.page.evaluate((count) => { window.testHold = { after: count }; }, after);
    await start();
    await calcutta.page.waitForFunction(() => window.testHold.queue !== undefined);
    await checkLayout(calcutta.page, name, 360);
    const text = await calcutta.page.evaluate(() => {
      document.getElementById('progress-line').scrollIntoView({ block: 'center' });
      return document.getElementById('progress-line').hidden ? '' : document.getElementById('progress-text').textContent;
    });
    check(text !== '', `${name}: the progress shows`);
    await screenshot(calcutta.page, name);
    console.log(`${name}: ${text}`);
    await calcutta.page.evaluate(() => window.testRelease());
  };
  await held('firefox-progress-convert-360.png', 120, async () => (await button(calcutta.page, 'Convert')).click());
  await calcutta.page.waitForFunction(() => !document.getElementById('result').hasAttribute('aria-busy'));
  await download(calcutta, () => held('firefox-progress-zip-360.png', 0,
                                      async () => (await button(calcutta.page, 'Download all (.zip)')).click()));
  // Cut by one byte: no exercise counted, all 255 whole; rescued, the
  // whole dump's zip byte for byte.
  const cutByOne = path.join(scratch, 'inputs', 'cut-by-one.bin');
  const dumpBytes = fs.readFileSync(dump);
  fs.writeFileSync(cutByOne, dumpBytes.subarray(0, dumpBytes.length - 1));
  await convert(calcutta.page, cutByOne, { year: 1999, rest: 61, sport: 'biking' });
  const offered = await calcutta.page.evaluate(rescueState);
  check(offered.shown && offered.words === kCutDumpWords &&
        offered.button === 'Convert the 255 exercises it seems to hold' && offered.rows === 0,
        `cut by one byte: the rescue is offered: ${JSON.stringify(offered)}`);
  await checkLayout(calcutta.page, 'cut by one byte', 360);
  await screenshot(calcutta.page, 'firefox-cut-by-one-byte-360.png');
  await checkLayout(calcutta.page, 'cut by one byte', 1280);
  await (await button(calcutta.page, 'Convert the 255 exercises it seems to hold')).click();
  await calcutta.page.waitForFunction(() => !document.getElementById('result').hasAttribute('aria-busy') &&
                                            document.querySelectorAll('#exercises tr.exercise').length > 0);
  const rescued = await calcutta.page.evaluate(rescueState);
  check(!rescued.shown && rescued.rows === 255 && rescued.rescued.startsWith('Rescued: the 255 exercises'),
        `cut by one byte, rescued: ${JSON.stringify(rescued)}`);
  await checkAllFormats(calcutta.page);
  const rescuedZip = await downloadZip(calcutta, 'cut-by-one-rescued');
  check(rescuedZip.bytes.equals(full.zipBytes), 'cut by one byte, rescued: the whole dump\'s zip byte for byte');
  console.log(`cut by one byte: ${offered.words} / ${rescued.rescued}`);
  checkQuiet('Asia/Kolkata', calcutta);
  await calcutta.context.close();
  {
    // Enter on a name far down the list opens its chart, all of it in view;
    // in a page of its own, since after a download this browser's keys no
    // longer reach the page under the driver.
    const keyed = await openPage(browser, 'keyed', 'Asia/Kolkata');
    await convert(keyed.page, dump, { year: 1999, rest: 61, sport: 'biking' });
    await keyed.page.setViewport({ width: 360, height: 740 });
    const name = await keyed.page.evaluateHandle(() => {
      const named = document.querySelectorAll('#exercises .show-chart')[250];
      named.scrollIntoView({ block: 'end' });
      return named;
    });
    await name.press('Enter');
    await keyed.page.waitForFunction(() => document.activeElement === document.getElementById('chart') &&
                                              document.getElementById('chart-image').complete,
                                        { timeout: 10000 }).catch(() => {});
    await new Promise((resolve) => setTimeout(resolve, 300));
    const box = await keyed.page.evaluate(() => {
      const { top, bottom } = document.getElementById('chart').getBoundingClientRect();
      return { top, bottom, height: innerHeight, focus: document.activeElement.id || document.activeElement.tagName };
    });
    check(box.focus === 'chart', `full-dump at 360 px: Enter on a name opens its chart, focus there: ${JSON.stringify(box)}`);
    check(box.top >= -1 && box.bottom <= box.height + 1, `full-dump at 360 px: Enter shows the whole chart: ${JSON.stringify(box)}`);
    await screenshot(keyed.page, 'firefox-full-dump-open-360.png');
    await keyed.context.close();
  }
  console.log(`Convert to table in Firefox: the sample in ${sample.milliseconds} ms, ` +
              `255 records in ${full.milliseconds} ms`);
  await formScreenshots(browser, 'light');
} finally {
  await browser.close();
}
{
  // Dark: a browser of its own, as WebDriver BiDi emulates no colour scheme.
  const dark = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.TRELLIN_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: { 'layout.css.prefers-color-scheme.content-override': 0 },
  });
  try {
    await formScreenshots(dark, 'dark');
  } finally {
    await dark.close();
  }
}
if (tally.failures > 0) {
  console.error(`${tally.failures} checks failed`);
  process.exit(1);
}
console.log('page test in Firefox passed');
