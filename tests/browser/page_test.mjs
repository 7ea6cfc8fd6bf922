// The page in a real browser, driven by its visible labels as a person
// would: every file it hands over (the zip of a download) must be byte for
// byte what the native programs write for the same dump and the same
// values, the problem lines it shows those the programs print, and it may
// make no request beyond its own file nor log a console error. The form's
// mistakes each get their own message, and a result follows the form's
// later changes as a Convert with them would give it. In each language of
// kPageLanguages the sample's zip, its charts, a cut dump's rescue and the
// switch (checkSampleInLanguage), and in every listed language the layout
// at 360 px (checkLayoutInLanguages).
//
//   node tests/browser/page_test.mjs PAGE NATIVE_BUILD OUT_DIR
//
// PAGE is trellin.html; NATIVE_BUILD a native build directory holding
// trellin-convert, trellin-export, make_sample_dump and zones/slim (the
// same zone data the page carries, for trellin-export's TZDIR); OUT_DIR
// gets the screenshots and a scratch folder. Prints what it measured.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { launchChromium } from './chromium.mjs';
import { changeAndFollow, checkLayoutInLanguages, checkRowsFit, checkSampleInLanguage, kPageLanguages, listedLanguages, readCatalogs, describeRequests, durationSeconds, expectedZipName, holdWorkerAnswers, kCutDumpWords, layoutProblems, moduleTables, noisePng, pageTestArguments, pageTestKit, requestsBeyondThePage, rescueState, rowStart, seededBytes, smallPdf, snapshotRows, verdictProblems, verdictState } from './page_checks.mjs';

const { pagePath, nativeBuild, outDir, sourceDir, scratch, fileUrl } =
  pageTestArguments('page_test.mjs', 'page-test');

const { tally, check, run, lines, listFiles, unpackZip, program, nativeConversion, nativeExports, compareFiles, sameLines } =
  pageTestKit(nativeBuild, scratch);

// The formats and problem kinds as the module has them: a format or a
// kind's mark added there is checked here with no edit.
const { formats: moduleFormats, kinds: moduleKinds } = await moduleTables(pagePath);
// The files for training software, the recommended one first, as the zip's
// first group offers them.
const softwareFormats = moduleFormats.filter((format) => format.use === 'training software')
  .sort((a, b) => Number(b.recommended) - Number(a.recommended));
const recommended = moduleFormats.find((format) => format.recommended);

// Opens the page (at `pageUrl`, by default from the disk) in a fresh
// context, with `initScript` run before the page's: {context, page,
// pageUrl, requests, errors, loadMilliseconds}.
async function openPage(browser, options, pageUrl = fileUrl, initScript = undefined, inEnglish = true) {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  const started = Date.now();
  await page.goto(pageUrl);
  if (inEnglish) await page.getByRole('button', { name: 'Convert', exact: true }).and(page.locator(':enabled')).waitFor();
  else await page.waitForFunction(() => !document.getElementById('convert').disabled);
  return { context, page, pageUrl, requests, errors, loadMilliseconds: Date.now() - started };
}

// Fills the form as a person would and presses Convert; resolves once the
// result is no longer busy (aria-busy, set from the click to the table):
// the milliseconds from the click.
async function convert(page, files, values) {
  await page.getByLabel('Dump or exercise files').setInputFiles(files);
  if (values.rest !== undefined || values.zone !== undefined || values.sport !== undefined) await showSettings(page);
  if (values.year !== undefined) await page.getByLabel('Year of the first exercise').fill(String(values.year));
  if (values.rest !== undefined) await page.getByLabel('Resting heart rate').fill(String(values.rest));
  if (values.zone !== undefined) await page.getByLabel('Time zone').selectOption(values.zone);
  if (values.sport !== undefined) await page.getByLabel('Sport').selectOption(values.sport);
  const started = Date.now();
  await page.getByRole('button', { name: 'Convert', exact: true }).click();
  await page.waitForFunction(() => !document.getElementById('result').hasAttribute('aria-busy'));
  return Date.now() - started;
}

// The settings with a default, folded into one line on a narrow screen,
// shown as a person shows them: by Change.
async function showSettings(page) {
  const change = page.getByRole('button', { name: 'Change the resting heart rate, time zone and sport' });
  if (await change.isVisible()) await change.click();
}

async function typeAndLeave(page, label, text) {
  const field = page.getByLabel(label, { exact: true });
  await field.fill(text);
  await field.press('Tab');
}

// The formats the page offers (its checkboxes that are not disabled),
// every one of them checked.
async function checkAllFormats(page) {
  const formats = [];
  for (const format of moduleFormats) {
    const box = page.getByLabel(format.label, { exact: true });
    if (await box.isEnabled()) {
      await box.check();
      formats.push(format.name);
    }
  }
  return formats;
}

// Downloads the zip and unpacks it: the folder, after `unzip -t` passed.
async function downloadZip(page, label) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'Download all (.zip)' }).click(),
  ]);
  const zip = path.join(scratch, label, download.suggestedFilename());
  await download.saveAs(zip);
  const news = await page.locator('#zip-news').ariaSnapshot();
  const tested = run('unzip', ['-t', zip], scratch);
  check(tested.status === 0, `${label}: unzip -t ${zip}:\n${tested.stdout}${tested.stderr}`);
  const dir = path.join(scratch, label, 'page');
  fs.mkdirSync(dir, { recursive: true });
  run('unzip', ['-o', '-q', zip, '-d', dir], scratch);
  return { dir, bytes: fs.readFileSync(zip), name: download.suggestedFilename(), news };
}

// The programs' lines the page shows above the table, and in a row: each
// word for word under the page's own sentence.
async function shownMessages(page) {
  return page.locator('#messages:not([hidden]) li samp').allTextContents();
}

async function rowMessages(page, exercise) {
  const row = page.locator('#exercises tr.exercise').filter({ has: page.getByText(exercise, { exact: true }) });
  return row.locator('td[data-label=Messages] li samp').allTextContents();
}

// The kinds a person can act on (the module's mark, personCanActOn), which
// the page words itself: each shown with a sentence of its own that speaks
// of the form, not of config.ini, above the programs' line. Every marked
// kind must be met by some case here (checked at the end), so a kind
// marked, or a sentence removed, cannot go unchecked.
const actionableKinds = moduleKinds.filter((kind) => kind.personCanActOn).map((kind) => kind.name);
const kindsMet = new Set();

async function checkPlainWords(page, label) {
  const items = await page.evaluate(() => [...document.querySelectorAll('li[data-kind]')].map((item) => ({
    kind: item.dataset.kind,
    plain: item.querySelector('.plain')?.textContent ?? null,
    line: item.querySelector('samp')?.textContent ?? null,
  })));
  for (const item of items.filter((each) => actionableKinds.includes(each.kind))) {
    kindsMet.add(item.kind);
    check(item.plain && !item.plain.includes('config.ini') && item.line,
          `${label}: a ${item.kind} problem in plain words above its line: ${JSON.stringify(item)}`);
  }
  return items;
}

// The converter's lines of a native run as the page must place them: a
// record's line, which names its exercise file, in that file's row, and
// every other one above the table: {above: [line], rows: {exercise: [line]}}.
function placedLines(native) {
  const placed = { above: [], rows: {} };
  for (const line of native.problems) {
    const name = native.exercises.find((exercise) => line.includes(`(exercise file "${exercise}")`));
    if (name) (placed.rows[name] = placed.rows[name] || []).push(line); else placed.above.push(line);
  }
  return placed;
}

// A dump and the form's values: the page's zip against the programs'.
async function convertAndCompare(page, label, dumpPath, values) {
  return compareWithPrograms(page, label, dumpPath, values, await convert(page, dumpPath, values));
}

// The result on show, of `dumpPath` with `values` in the form, against the programs'.
async function compareWithPrograms(page, label, dumpPath, values, milliseconds = 0) {
  const dumpBytes = fs.readFileSync(dumpPath);
  const formats = await checkAllFormats(page);
  const zone = await page.getByLabel('Time zone').inputValue();
  const [kind, zoneValue] = zone.split(/:(.*)/s);
  const exportOptions = ['--sport', values.sport || 'other',
                         kind === 'offset' ? '--utc-offset' : '--time-zone', zoneValue];
  const native = nativeConversion(label, path.basename(dumpPath), dumpBytes, values.year, values.rest);
  const exported = nativeExports(native.dir, native.exercises, formats, exportOptions);
  check(await page.locator('#exercises tr.exercise').count() === native.exercises.length,
        `${label}: one row per exercise`);
  const placed = placedLines(native);
  sameLines(`${label}: conversion lines above the table`, await shownMessages(page), placed.above);
  if (values.compareRows) {
    for (const name of native.exercises) {
      sameLines(`${label}: ${name}`, await rowMessages(page, name),
                [...(placed.rows[name] || []), ...exported.problems[name]]);
    }
  }
  const zip = await downloadZip(page, label);
  compareFiles(label, zip.dir, exported.files);
  // Named after the days it holds; said, with its name and size, once made.
  const zipName = expectedZipName(native.dir, native.exercises);
  const news = new RegExp(`^- status: "?${zipName.replace(/\./g, '\\.')} is ready: ` +
                          `${native.exercises.length} exercises?, \\d+(\\.\\d)? [KM]B\\."?$`);
  check(zip.name === zipName && news.test(zip.news),
        `${label}: the zip is ${zip.name}, not ${zipName}; it is announced as ${zip.news}`);
  return { milliseconds, native, exported, formats, placed, zipBytes: zip.bytes, zip };
}

// A screenshot of the whole page, or with `firstScreen` of what a screen of
// 800 px shows first, after checking that nothing is wider than the screen
// and that no label breaks from its control.
async function screenshot(page, name, width, firstScreen) {
  await page.setViewportSize({ width, height: 800 });
  const problems = await page.evaluate(layoutProblems);
  check(problems.length === 0, `${name}: ${problems.join('; ')}`);
  const file = path.join(outDir, name);
  // The rows off the screen are laid out only when they come near it
  // (content-visibility), which a whole-page screenshot does not do.
  const allRows = firstScreen ? null : await page.addStyleTag({
    content: '#exercises tr.exercise { content-visibility: visible !important; }',
  });
  await page.screenshot({ path: file, fullPage: !firstScreen });
  if (allRows) await allRows.evaluate((style) => style.remove());
  console.log(`screenshot: ${file}`);
}

// What a screen reader meets in the list on a phone, from the browser's
// accessibility tree: every exercise row with a cell under each header;
// the opened row names its file once (its header), its chart, the chart's
// text and the downloads name it nowhere, each download named by its file.
// The snapshots are kept in OUT_DIR for a person to read.
async function checkWhatIsHeard(page, label, fileName) {
  await page.setViewportSize({ width: 360, height: 800 });
  const table = await page.locator('#exercises').ariaSnapshot();
  const headers = (table.match(/- columnheader /g) || []).length;
  const exerciseRows = snapshotRows(table).filter((row) => /^[A-Z][a-z]{2} \d/.test(row.name));
  const rowCount = await page.locator('#exercises tr.exercise').count();
  const mismatched = exerciseRows.filter((row) => row.cells.length !== headers);
  check(headers > 0 && exerciseRows.length === rowCount && mismatched.length === 0,
        `${label}: ${exerciseRows.length} of ${rowCount} rows heard, ${mismatched.length} of them without ` +
        `a cell for each of the ${headers} headers: ${mismatched.slice(0, 2).map((row) => row.cells.join(' ')).join(' / ')}`);
  const opened = await page.locator('#exercises tr.exercise[aria-current=true]').ariaSnapshot();
  const chart = await page.locator('#chart').ariaSnapshot();
  const headerLines = opened.split('\n').filter((line) => line.includes(fileName));
  check(/^- rowheader "[^"]*"/m.test(opened.split('\n').slice(1).map((line) => line.trim()).join('\n')) &&
        headerLines.every((line) => /^\s*- (row|rowheader) "|^\s*- text: /.test(line)) &&
        !chart.includes(fileName) && /- '?img "[A-Z][a-z]{2} \d[^"]*bpm\."/.test(chart) &&
        /- link "FIT file, \d+ [A-Z][a-z]+ \d{4}, \d\d:\d\d"/.test(opened),
        `${label}: the opened row and its chart as heard:\n${opened}\n${chart}`);
  fs.writeFileSync(path.join(outDir, `a11y-${label}-table-360.txt`), table);
  fs.writeFileSync(path.join(outDir, `a11y-${label}-opened-row-360.txt`), `${opened}\n${chart}\n`);
  await page.setViewportSize({ width: 1280, height: 800 });
}

// The progress of a conversion and of a zip at 360 px, held on the screen
// long enough for a screenshot (holdWorkerAnswers).
async function progressScreenshots(page, dumpPath) {
  await page.setViewportSize({ width: 360, height: 800 });
  await page.getByLabel('Dump or exercise files').setInputFiles(dumpPath);
  const shot = async (name, after, start) => {
    await page.evaluate((count) => { window.testHold = { after: count }; }, after);
    await start();
    await page.waitForFunction(() => window.testHold.queue !== undefined);
    const problems = await page.evaluate(layoutProblems);
    check(problems.length === 0, `${name}: ${problems.join('; ')}`);
    const text = await page.locator('#progress-text').textContent();
    check(await page.locator('#progress').isVisible() && text !== '', `${name}: the progress shows: ${text}`);
    await page.locator('#progress-line').scrollIntoViewIfNeeded();
    const file = path.join(outDir, name);
    await page.screenshot({ path: file });
    console.log(`screenshot: ${file} (${text})`);
    await page.evaluate(() => window.testRelease());
  };
  await shot('page-progress-convert-360.png', 120,
             () => page.getByRole('button', { name: 'Convert', exact: true }).click());
  await page.waitForFunction(() => !document.getElementById('result').hasAttribute('aria-busy'));
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    shot('page-progress-zip-360.png', 0,
         () => page.getByRole('button', { name: 'Download all (.zip)' }).click()),
  ]);
  await download.path();
  await page.setViewportSize({ width: 1280, height: 800 });
}

// Choosing the exercise of row `index` opens its chart right under that
// row with focus there (and, on a phone, the row's downloads); pressing its
// name again closes it, and so does "Close", which gives focus back to the
// name.
async function checkChartUnderRow(page, label, index) {
  const row = page.locator('#exercises tr.exercise').nth(index);
  const button = row.locator('.show-chart');
  const name = await button.textContent();
  const state = () => page.evaluate((at) => {
    const chosen = document.querySelectorAll('#exercises tr.exercise')[at];
    const chart = document.getElementById('chart');
    const download = chosen.querySelector('td[data-label=Download]');
    return {
      underItsRow: !chart.hidden && chart.closest('tr')?.previousElementSibling === chosen,
      focused: chart.contains(document.activeElement),
      onName: document.activeElement === chosen.querySelector('.show-chart'),
      expanded: chosen.querySelector('.show-chart').getAttribute('aria-expanded'),
      downloads: download.getBoundingClientRect().height > 0,
      alt: document.getElementById('chart-image').alt,
    };
  }, index);
  if ((await state()).expanded === 'true') await button.click();
  await button.click();
  await page.waitForFunction((at) => document.activeElement === document.getElementById('chart') &&
                                      document.getElementById('chart-image').alt.startsWith(
                                        document.querySelectorAll('#exercises tr.exercise .show-chart')[at].textContent + ':'), index);
  const opened = await state();
  // The whole chart in view, as Enter in Firefox must give it too.
  opened.inView = await page.evaluate(() => {
    const box = document.getElementById('chart').getBoundingClientRect();
    return box.top >= -1 && box.bottom <= innerHeight + 1;
  });
  check(opened.underItsRow && opened.focused && opened.expanded === 'true' && opened.downloads &&
        opened.alt.startsWith(name + ':') && opened.inView,
        `${label}: ${name} opens its chart under its row, focus there: ${JSON.stringify(opened)}`);
  await button.click();
  const closed = await state();
  check(!closed.underItsRow && closed.expanded === 'false' && closed.onName,
        `${label}: pressing ${name} again closes it: ${JSON.stringify(closed)}`);
  await button.click();
  await page.waitForFunction(() => document.activeElement === document.getElementById('chart'));
  await page.getByRole('button', { name: 'Close', exact: true }).click();
  const shut = await state();
  check(!shut.underItsRow && shut.expanded === 'false' && shut.onName,
        `${label}: "Close" closes it, focus back on ${name}: ${JSON.stringify(shut)}`);
  return opened;
}

// Results that follow the form, in the sample's result of 2005, 52 and
// running: the sport changed while a zip is being made drops that zip and
// makes the one of the new result, whose files are the programs' for the
// new sport, as is the next TCX of a row; a new year renames and dates
// every file as a Convert with it would. A refused year leaves the result
// marked out of date, with the field's message, and its downloads take the
// person to the field.
async function checkResultsFollowTheForm(page, samplePath, sample) {
  const downloads = [];
  const onDownload = (download) => downloads.push(download);
  page.on('download', onDownload);
  await page.evaluate(() => { window.testHold = { queue: [] }; });
  await page.getByRole('button', { name: 'Download all (.zip)' }).click();
  await page.getByLabel('Sport').selectOption('biking');
  await page.waitForFunction(() => document.getElementById('result').classList.contains('updating'));
  const marked = await page.evaluate(() => ({
    busy: document.getElementById('result').getAttribute('aria-busy'),
    line: document.getElementById('result-state').textContent,
    status: document.getElementById('status').textContent,
  }));
  check(marked.busy === 'true' && marked.line.startsWith('Updating these exercises') && marked.status === 'Updating the exercises…',
        `a result being updated is marked so: ${JSON.stringify(marked)}`);
  await screenshot(page, 'page-updating-1280.png', 1280);
  await screenshot(page, 'page-updating-360.png', 360);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.evaluate(() => window.testRelease());
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Updated: ') &&
                                   document.getElementById('download-all').getAttribute('aria-disabled') === 'false');
  // Time for a second download to show, were there one.
  await page.waitForTimeout(500);
  page.off('download', onDownload);
  check(downloads.length === 1, `the zip of the old result is dropped: ${downloads.length} downloads`);
  const biking = { year: 2005, rest: 52, sport: 'biking', compareRows: true };
  const zipDir = path.join(scratch, 'followed-zip', 'page');
  fs.mkdirSync(zipDir, { recursive: true });
  const zipPath = path.join(scratch, 'followed-zip', 'followed.zip');
  await downloads[0].saveAs(zipPath);
  run('unzip', ['-o', '-q', zipPath, '-d', zipDir], scratch);
  const followed = await compareWithPrograms(page, 'sample-biking', samplePath, biking);
  compareFiles('the zip asked before the sport changed', zipDir, followed.exported.files);
  {
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.locator('#exercises tr.exercise').first().getByRole('link', { name: /^TCX file, / }).click(),
    ]);
    const saved = path.join(scratch, 'sample-biking', 'single-' + download.suggestedFilename());
    await download.saveAs(saved);
    const expected = followed.exported.files[download.suggestedFilename()];
    check(expected && fs.readFileSync(saved).equals(fs.readFileSync(expected)) &&
          !fs.readFileSync(saved).equals(fs.readFileSync(sample.exported.files[download.suggestedFilename()])),
          `the next TCX after the sport changed is the programs' for biking: ${download.suggestedFilename()}`);
  }
  // A refused year: out of date, with the field's message; a download goes to the field.
  await typeAndLeave(page, 'Year of the first exercise', '06');
  await page.waitForFunction(() => document.getElementById('result').classList.contains('out-of-date'));
  const stale = await page.evaluate(() => ({
    line: document.getElementById('result-state').textContent,
    said: document.getElementById('year-error').textContent,
    busy: document.getElementById('result').hasAttribute('aria-busy'),
  }));
  check(stale.line.startsWith('Out of date: correct Year of the first exercise') &&
        stale.said === 'Error: Give all four digits of the year, for example 2005' && !stale.busy,
        `a refused year leaves the result out of date: ${JSON.stringify(stale)}`);
  await page.locator('#exercises tr.exercise').first().getByRole('link', { name: /^TCX file, / }).click();
  check(await page.evaluate(() => document.activeElement.id) === 'year',
        'a download of a result out of date takes focus to the refused year');
  await changeAndFollow(page, () => typeAndLeave(page, 'Year of the first exercise', '2006'));
  const names = await page.locator('#exercises tr.exercise .file-name').allTextContents();
  check(names.length === 6 && names.every((name) => name.startsWith('06')), `a new year renames the files: ${names.join(' ')}`);
  await compareWithPrograms(page, 'sample-2006', samplePath, { ...biking, year: 2006 });
  // Back to the sample's own year, left by the press of a download whose
  // file of the old result was made already: the download is the new
  // result's file.
  const firstHrm = () => page.locator('#exercises tr.exercise').first().getByRole('link', { name: /^HRM file, / });
  const download = async (press) => (await Promise.all([page.waitForEvent('download'), press()]))[0];
  const made = await download(() => firstHrm().click());
  await page.getByLabel('Year of the first exercise', { exact: true }).fill('2005');
  let renamed;
  await changeAndFollow(page, async () => { renamed = await download(() => firstHrm().click()); });
  check(made.suggestedFilename().startsWith('06') && renamed.suggestedFilename().startsWith('05'),
        `a download pressed as the year is left is the new year's file: ` +
        `${made.suggestedFilename()}, then ${renamed.suggestedFilename()}`);
  await changeAndFollow(page, () => page.getByLabel('Sport').selectOption('running'));
}

// At 360 px, the 255 exercises with the 251st open: a new year renames
// every file, yet the open exercise is still the 251st (by its place in
// the dump), the page does not move under the person at the year's field,
// and no task of the page's thread takes 50 ms or more; then back to the
// year of 1999.
async function checkFollowingKeepsThePlace(page) {
  await page.setViewportSize({ width: 360, height: 800 });
  await showSettings(page);
  const year = page.getByLabel('Year of the first exercise', { exact: true });
  await year.fill('2000');
  const place = () => page.evaluate(() => {
    const rows = document.querySelectorAll('#exercises tr.exercise');
    return { scrolled: window.scrollY, rowAt: rows[200].getBoundingClientRect().top + window.scrollY,
             name: rows[200].querySelector('.file-name').textContent };
  });
  const before = await place();
  await page.evaluate(() => {
    window.testLongTasks = [];
    window.testLongTaskWatch = new PerformanceObserver((list) => {
      window.testLongTasks.push(...list.getEntries().map((entry) => Math.round(entry.duration)));
    });
    window.testLongTaskWatch.observe({ type: 'longtask' });
  });
  await changeAndFollow(page, () => year.press('Tab'));
  await page.waitForFunction(() => document.getElementById('chart-image').complete && !document.getElementById('chart').hidden);
  const after = { ...await place(), ...await page.evaluate(() => {
    window.testLongTaskWatch.disconnect();
    const rows = [...document.querySelectorAll('#exercises tr.exercise')];
    const chart = document.getElementById('chart');
    return {
      open: rows.findIndex((row) => row.getAttribute('aria-current') === 'true'),
      underIt: chart.closest('tr')?.previousElementSibling === rows[250] &&
               document.getElementById('chart-image').alt.startsWith(rows[250].querySelector('.show-chart').textContent + ':'),
      openName: rows[250].querySelector('.file-name').textContent,
      longTasks: window.testLongTasks,
    };
  }) };
  check(after.name !== before.name && Math.abs(after.scrolled - before.scrolled) <= 2,
        `a new year: the page at ${before.scrolled} px, the 201st row, ${before.name}, at ${before.rowAt} px; ` +
        `then at ${after.scrolled} px, ${after.name} at ${after.rowAt} px`);
  check(after.open === 250 && after.underIt,
        `a new year: the 251st exercise, ${after.openName}, stays open: row ${after.open}, its chart under it: ${after.underIt}`);
  check(after.longTasks.length === 0, `a new year: tasks of the page's thread of ${after.longTasks.join(', ')} ms`);
  console.log(`full dump at 360 px, a new year: ${before.name} -> ${after.name} at ${after.rowAt} px (was ` +
              `${before.rowAt}), the page at ${after.scrolled} px (was ${before.scrolled}), the chart of ` +
              `${after.openName} open, tasks over 50 ms: ${after.longTasks.length}`);
  await changeAndFollow(page, () => typeAndLeave(page, 'Year of the first exercise', '1999'));
  await page.setViewportSize({ width: 1280, height: 800 });
}

// The form's mistakes, each with its message that says how to put it
// right, between the field's hint and the field: one refused field takes
// focus; two or more give the summary "There is a problem" with a link to
// each field, which takes focus. Either way the page's title starts
// "Error: " and the message is said once: not in the live status too.
const kYearWords = {
  empty: 'Give the year of the first exercise, for example 2005',
  short: 'Give all four digits of the year, for example 2005',
  decimal: 'Give the year as a whole number, for example 2005',
  letters: 'Give the year in digits only, for example 2005',
  range: 'Give a year from 1980 to 2079',
};
const kRestWords = {
  empty: 'Give the resting heart rate, or 0 when you do not know it',
  decimal: 'Give the resting heart rate as a whole number, for example 52',
  letters: 'Give the resting heart rate in digits only, for example 52',
  range: 'Give a resting heart rate from 0 to 250 beats per minute',
};
const kFormMistakes = [
  { year: '05', said: { year: kYearWords.short } },
  { year: '205', said: { year: kYearWords.short } },
  { year: '2005.5', said: { year: kYearWords.decimal } },
  { year: '2OO5', said: { year: kYearWords.letters } },
  { year: '1979', said: { year: kYearWords.range } },
  { year: '2080', said: { year: kYearWords.range } },
  { year: '', said: { year: kYearWords.empty } },
  { rest: '52,5', said: { rest: kRestWords.decimal } },
  { rest: '52 bpm', said: { rest: kRestWords.letters } },
  { rest: '251', said: { rest: kRestWords.range } },
  { rest: '-1', said: { rest: kRestWords.range } },
  { rest: '', said: { rest: kRestWords.empty } },
  { year: '05', rest: '52.5', said: { year: kYearWords.short, rest: kRestWords.decimal } },
  { files: [], year: 'x', rest: '300',
    said: { files: 'Choose a dump or exercise files', year: kYearWords.letters, rest: kRestWords.range } },
  // Spaces around a number are forgiven.
  { year: ' 2005 ', rest: ' 52 ', said: {} },
];

async function checkFormMistakes(page, samplePath) {
  for (const mistake of kFormMistakes) {
    const label = `form mistake ${JSON.stringify({ year: mistake.year, rest: mistake.rest, files: mistake.files })}`;
    await convert(page, mistake.files ?? samplePath, { year: mistake.year ?? '2005', rest: mistake.rest ?? '52' });
    const shown = await page.evaluate(() => {
      const field = (id) => {
        const input = document.getElementById(id);
        const error = document.getElementById(id + '-error');
        const hint = document.getElementById(id + '-hint');
        const follows = (a, b) => Boolean(a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING);
        return {
          invalid: input.getAttribute('aria-invalid'),
          said: error.hidden ? '' : error.textContent,
          inPlace: follows(hint, error) && follows(error, input) &&
                   (input.getAttribute('aria-describedby') || '').split(' ').includes(error.id),
        };
      };
      const summary = document.getElementById('error-summary');
      return {
        fields: { files: field('files'), year: field('year'), rest: field('rest') },
        summary: summary.hidden ? null : {
          title: document.getElementById('error-summary-title').textContent,
          links: [...summary.querySelectorAll('a')].map((link) => `${link.getAttribute('href')} ${link.textContent}`),
        },
        title: document.title,
        focus: document.activeElement.id,
        status: document.getElementById('status').textContent,
        resultShown: !document.getElementById('result').hidden,
      };
    });
    const refused = Object.keys(mistake.said);
    for (const [id, field] of Object.entries(shown.fields)) {
      const words = mistake.said[id];
      check(words ? field.said === `Error: ${words}` && field.invalid === 'true' && field.inPlace
                  : field.said === '' && field.invalid === 'false',
            `${label}: #${id} says "${field.said}" (aria-invalid ${field.invalid}, between its hint and ` +
            `itself: ${field.inPlace}), not "${words || ''}"`);
      check(!words || !shown.status.includes(words), `${label}: #${id}'s message is said in the status too: ${shown.status}`);
    }
    const links = refused.map((id) => `#${id} ${mistake.said[id]}`);
    if (refused.length >= 2) {
      check(shown.summary && shown.summary.title === 'There is a problem' &&
            JSON.stringify(shown.summary.links) === JSON.stringify(links) && shown.focus === 'error-summary',
            `${label}: the summary ${JSON.stringify(shown.summary)}, focus on #${shown.focus}`);
    } else {
      check(shown.summary === null && shown.focus === (refused[0] ?? 'result-title'),
            `${label}: no summary (${JSON.stringify(shown.summary)}), focus on #${shown.focus}`);
    }
    check(shown.title.startsWith('Error: ') === refused.length > 0 && shown.resultShown === (refused.length === 0),
          `${label}: the title "${shown.title}", the result shown: ${shown.resultShown}`);
  }
  // A summary's link takes focus to its field.
  await convert(page, samplePath, { year: '05', rest: 'x' });
  await page.getByRole('link', { name: kRestWords.letters }).click();
  check(await page.evaluate(() => document.activeElement.id) === 'rest', 'the summary\'s link to the resting heart rate focuses it');
  console.log(`form mistakes: ${kFormMistakes.length} cases, e.g. "05": ${kYearWords.short}`);
}

// The history's line against the rows' own figures (their count, first and
// last date, and durations summed, in whole minutes rounded half up), the
// week chart drawn with its text alternative, and each month's heading
// against its rows.
const kMonthNames = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August',
                     'September', 'October', 'November', 'December'];

async function checkHistory(page, label) {
  const shown = await page.evaluate(() => ({
    line: document.getElementById('history-line').textContent.replace(/\u00a0/g, ' '),
    image: (({ complete, naturalWidth, alt }) => ({ complete, naturalWidth, alt }))(
        document.getElementById('history-image')),
    rows: [...document.querySelectorAll('#exercises tr.exercise')].map((row) => ({
      start: row.querySelector('.show-chart').textContent,
      duration: row.querySelector('td[data-label=Duration]').textContent,
    })),
    months: [...document.querySelectorAll('#exercises tbody.month')].map((group) => ({
      heading: group.querySelector('tr.month-heading th').textContent,
      starts: [...group.querySelectorAll('tr.exercise .show-chart')].map((button) => button.textContent),
    })),
  }));
  const rows = shown.rows.filter((row) => rowStart(row.start))
    .map((row) => ({ date: rowStart(row.start).date, seconds: durationSeconds(row.duration) }));
  check(rows.length === shown.rows.length && rows.every((row) => row.seconds >= 0),
        `${label}: every row is named by its date and start in words, its duration in hours and minutes: ` +
        JSON.stringify(shown.rows.slice(0, 3)));
  for (const month of shown.months) month.dates = month.starts.map((start) => rowStart(start)?.date ?? '');
  const dates = rows.map((row) => row.date).sort();
  const longDate = (date) => {
    const [year, month, day] = date.split('-').map(Number);
    return `${day} ${kMonthNames[month - 1]} ${year}`;
  };
  const minutes = Math.floor((rows.reduce((sum, row) => sum + row.seconds, 0) + 30) / 60);
  const hours = Math.floor(minutes / 60).toLocaleString('en-US');
  const time = minutes < 60 ? `${minutes} min` : minutes % 60 === 0 ? `${hours} h` : `${hours} h ${minutes % 60} min`;
  const span = dates[0] === dates.at(-1) ? longDate(dates[0]) : `${longDate(dates[0])} to ${longDate(dates.at(-1))}`;
  const expected = `${rows.length} ${rows.length === 1 ? 'exercise' : 'exercises'}, ${span}, ${time} in all.`;
  check(shown.line === expected, `${label}: the history's line "${shown.line}", from the rows "${expected}"`);
  // Its text alternative goes on from the line, not repeating it.
  check(shown.image.complete && shown.image.naturalWidth > 0 && shown.image.alt.startsWith('Training time per week: in ') &&
        !shown.image.alt.includes(expected.slice(0, -'in all.'.length)),
        `${label}: the week chart is drawn, with its text alternative: ${JSON.stringify(shown.image).slice(0, 200)}`);
  for (const month of shown.months) {
    const [year, number] = month.dates[0].split('-').map(Number);
    const count = month.dates.length;
    check(month.heading.startsWith(`${kMonthNames[number - 1]} ${year} ${count} ${count === 1 ? 'exercise' : 'exercises'}, `) &&
          month.dates.every((date) => date.startsWith(month.dates[0].slice(0, 8))),
          `${label}: the month "${month.heading}" heads ${count} rows of ${month.dates.join(' ')}`);
  }
  console.log(`${label}: history: ${shown.line} ${shown.months.length} months`);
}

// A file that is no dump: the verdict first under the status (marked as a
// problem), with what to do and the converter's line; everything converted
// anyway folded away under "Converted anyway (N)", there word for word.
// `title`: the verdict's heading when the converter names the file's kind;
// `nativeName`: the name the page hands the file over under.
async function checkWrongFile(page, name, bytes, title = undefined, nativeName = name) {
  const file = path.join(scratch, 'inputs', name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
  await convert(page, file, { year: 2005, rest: 52 });
  const native = nativeConversion(name, nativeName, bytes, 2005, 52);
  const verdictLine = native.problems.at(-1);
  check(verdictLine.endsWith(title ? ', not a dump of the monitor' : 'is it the monitor\'s dump?') ||
        verdictLine.includes('settings file, not a dump'),
        `${name}: the converter's last line is its verdict: ${verdictLine}`);
  const shown = await page.evaluate(verdictState);
  const problems = verdictProblems(shown, name, verdictLine, native.exercises.length, title);
  check(problems.length === 0, `${name}: ${problems.join('; ')}`);
  // The verdict is the not-a-dump problem, its sentence the advice.
  if (shown.advice && !shown.advice.includes('config.ini')) kindsMet.add('not-a-dump');
  const placed = placedLines(native);
  sameLines(`${name}: the folded lines`, await shownMessages(page), placed.above.slice(0, -1));
  check(await page.locator('#exercises tr.exercise').count() === native.exercises.length,
        `${name}: ${native.exercises.length} rows, folded`);
  await checkPlainWords(page, name);
  console.log(`${name}: ${native.exercises.length} exercises, ${native.problems.length} lines; ` +
              `status: ${shown.status}; ${shown.title}. ${shown.advice}`);
  return native;
}

// The full dump cut by one byte counts no exercise, yet holds all 255
// whole: the page says so in plain words, and its one button converts
// them, giving the whole dump's files byte for byte (`full`, as
// convertAndCompare gave them, with the same form values).
async function checkRescue(page, dumpPath, full, values) {
  const bytes = fs.readFileSync(dumpPath);
  const file = path.join(scratch, 'inputs', 'cut-by-one.bin');
  fs.writeFileSync(file, bytes.subarray(0, bytes.length - 1));
  await convert(page, file, values);
  const native = nativeConversion('cut-by-one', 'cut-by-one.bin', fs.readFileSync(file), values.year, values.rest);
  const offered = await page.evaluate(rescueState);
  check(offered.shown && offered.words === kCutDumpWords && offered.line === native.problems.at(-1) &&
        offered.button === 'Convert the 255 exercises it seems to hold' && offered.rows === 0,
        `cut by one byte: the rescue is offered: ${JSON.stringify(offered)}`);
  // The rescue's words are the page's sentence for this kind.
  if (offered.shown && offered.words === kCutDumpWords) kindsMet.add('dump-records-beyond-count');
  await screenshot(page, 'page-cut-by-one-byte-360.png', 360);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.getByRole('button', { name: 'Convert the 255 exercises it seems to hold' }).click();
  await page.waitForFunction(() => !document.getElementById('result').hasAttribute('aria-busy') &&
                                   document.querySelectorAll('#exercises tr.exercise').length > 0);
  const rescued = await page.evaluate(rescueState);
  check(!rescued.shown && rescued.rows === 255 && rescued.rescued.startsWith('Rescued: the 255 exercises'),
        `cut by one byte, rescued: ${JSON.stringify(rescued)}`);
  await checkAllFormats(page);
  const zip = await downloadZip(page, 'cut-by-one-rescued');
  compareFiles('cut by one byte, rescued: the whole dump\'s files', zip.dir, full.exported.files);
  console.log(`cut by one byte: ${offered.status} ${offered.words} / rescued: ${rescued.rescued}`);

  // A rescue and a Convert of another file pressed together, in either
  // order: the other file's result alone, never rows of both.
  const samplePath = path.join(sourceDir, 'sample/sample.dmp');
  const sampleRows = nativeConversion('sample-pressed-with-a-rescue', 'sample.dmp', fs.readFileSync(samplePath), values.year,
                                      values.rest).exercises.length;
  for (const order of [['rescue-button', 'convert'], ['convert', 'rescue-button']]) {
    await convert(page, file, values);
    await page.getByLabel('Dump or exercise files').setInputFiles(samplePath);
    await page.evaluate((ids) => ids.forEach((id) => document.getElementById(id).click()), order);
    await page.waitForFunction(() => !document.getElementById('result').hasAttribute('aria-busy') &&
                                     document.getElementById('convert').getAttribute('aria-disabled') !== 'true' &&
                                     document.getElementById('rescue-button').getAttribute('aria-disabled') !== 'true');
    const after = await page.evaluate(() => {
      const rows = [...document.querySelectorAll('#exercises tr.exercise')];
      return { rows: rows.length, indices: new Set(rows.map((row) => row.dataset.index)).size,
               rescued: !document.getElementById('rescued').hidden,
               offered: !document.getElementById('rescue').hidden };
    });
    check(after.rows === sampleRows && after.indices === sampleRows && !after.rescued && !after.offered,
          `${order.join(' then ')}, pressed together: the sample's ${sampleRows} rows alone: ${JSON.stringify(after)}`);
  }
}

function checkQuiet(label, opened) {
  const others = requestsBeyondThePage(opened.requests, opened.pageUrl);
  console.log(`${label}: requests: ${describeRequests(opened.requests, opened.pageUrl)}`);
  check(others.length === 0, `${label}: requests beyond the page: ${others.join(' ')}`);
  check(opened.errors.length === 0, `${label}: console errors: ${opened.errors.join(' | ')}`);
}

// The driver checkSampleInLanguage takes: the page by ids, in any language.
const chromiumDriver = {
  name: 'chromium',
  async open(query) {
    const opened = await openPage(browser, { timezoneId: 'Europe/Berlin', viewport: { width: 1280, height: 800 } },
                                  fileUrl + query, undefined, false);
    const { page } = opened;
    return {
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      waitFor: (fn, arg) => page.waitForFunction(fn, arg, { timeout: 60000 }),
      setFiles: (paths) => page.setInputFiles('#files', paths),
      resize: (width) => page.setViewportSize({ width, height: 800 }),
      async zip(label) {
        const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download-all').click()]);
        const zip = path.join(scratch, 'languages', label + '.zip');
        await download.saveAs(zip);
        return unpackZip(label, zip);
      },
      async close() {
        checkQuiet(`chromium ${query || 'English'}`, opened);
        await opened.context.close();
      },
    };
  },
};

const browser = await launchChromium();
try {
  // The bundled sample, the bad inputs and exercise files, in a browser
  // whose zone the data has.
  const berlin = await openPage(browser, { timezoneId: 'Europe/Berlin', viewport: { width: 1280, height: 800 } },
                                fileUrl, holdWorkerAnswers);
  const { page } = berlin;
  check(await page.getByLabel('Time zone').inputValue() === 'zone:Europe/Berlin',
        'the browser\'s zone Europe/Berlin is preselected');
  // The lists come from the module; its defaults are trellin-export's.
  const sport = await page.getByLabel('Sport').inputValue();
  check(sport === 'other', `the sport ${sport} is preselected, not other`);
  const zipDefaults = await page.evaluate(() =>
    Array.from(document.querySelectorAll('.downloads input:checked'), (box) => box.value).join(' '));
  check(zipDefaults === recommended.name,
        `the zip's boxes checked at first: "${zipDefaults}", not "${recommended.name}"`);
  // FIT first, with its hint, among the files for training software; the rest under "Also".
  const groups = await page.evaluate(() => [...document.querySelectorAll('#zip-formats fieldset')].map((group) =>
    group.querySelector('legend').textContent + ': ' +
    [...group.querySelectorAll('label')].map((label) => label.textContent.trim() +
      (label.control.getAttribute('aria-describedby') ? ' (' +
        document.getElementById(label.control.getAttribute('aria-describedby')).textContent + ')' : '')).join(', ')));
  const expectedGroups = 'For your training software: ' +
    softwareFormats.map((format) => format.label + (format.recommended ? ' (recommended)' : '')).join(', ') +
    ' / Also: ' + moduleFormats.filter((format) => format.use !== 'training software')
      .map((format) => format.label).join(', ');
  check(groups.join(' / ') === expectedGroups, `the zip's formats: ${groups.join(' / ')}, not ${expectedGroups}`);

  await page.getByRole('button', { name: 'Convert', exact: true }).click();
  check((await page.locator('#files-error').textContent()) === 'Error: Choose a dump or exercise files',
        'Convert without a file asks for one');

  // A file dropped on the page is the file chosen.
  const dropped = await page.evaluateHandle(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array([1, 2, 3])], 'dropped.bin'));
    return transfer;
  });
  await page.dispatchEvent('#drop', 'drop', { dataTransfer: dropped });
  check(await page.evaluate(() => document.getElementById('files').files[0]?.name) === 'dropped.bin',
        'a dropped file becomes the chosen file');

  const samplePath = path.join(sourceDir, 'sample/sample.dmp');
  await checkFormMistakes(page, samplePath);
  {
    // On a 360 x 740 screen, Convert is on the first screen once a file is chosen.
    const phone = await openPage(browser, { timezoneId: 'Europe/Berlin', viewport: { width: 360, height: 740 } });
    await phone.page.getByLabel('Dump or exercise files').setInputFiles(samplePath);
    const convertBox = await phone.page.evaluate(() => document.getElementById('convert').getBoundingClientRect().toJSON());
    check(convertBox.bottom <= 740, `at 360 x 740 px Convert ends at ${convertBox.bottom} px, below the screen`);
    console.log(`at 360 x 740 px, a file chosen: Convert at ${convertBox.top}..${convertBox.bottom} px`);
    await phone.page.screenshot({ path: path.join(outDir, 'page-form-360x740.png') });
    await phone.context.close();
  }
  const sample = await convertAndCompare(page, 'sample', samplePath,
                                         { year: 2005, rest: 52, sport: 'running', compareRows: true });
  check(sample.formats.join(' ') === moduleFormats.map((format) => format.name).join(' '),
        `the page offers ${sample.formats.join(' ')}`);
  await checkRowsFit(page, (width) => page.setViewportSize({ width, height: 800 }), check, 'sample');
  await checkWhatIsHeard(page, 'sample', sample.native.exercises[0]);
  // The table's figures are those of the chart's title, in words.
  for (const row of await page.locator('#exercises tr.exercise').all()) {
    const text = async (label) => row.locator(`td[data-label="${label}"]`).textContent();
    const name = await row.locator('.file-name').textContent();
    const start = rowStart(await row.locator('.show-chart').textContent());
    const svg = fs.readFileSync(sample.exported.files[name.replace(/\.hrm$/, '.svg')], 'utf8');
    const title = /<text[^>]*>(\d{4}-\d\d-\d\d) (\d+):(\d\d):\d\d · (\d+):(\d\d):(\d\d) · (\d+) laps?<\/text>/.exec(svg);
    const [, date, hours, minutes, h, m, sec, laps] = title || [];
    const rates = `>average ${await text('Average HR')} · highest ${await text('Highest HR')}</text>`;
    check(start && start.date === date && start.clock === `${hours.padStart(2, '0')}:${minutes}` &&
          durationSeconds(await text('Duration')) === Number(h) * 3600 + Number(m) * 60 + Number(sec) &&
          await text('Laps') === laps && svg.includes(rates),
          `sample: the row of ${name} says ${JSON.stringify(start)}, ${await text('Duration')}, ` +
          `${await text('Laps')} laps, ${rates}, as its chart does: ${title && title[0]}`);
  }

  // In time order: 05031501 starts at 6:50:40, 05031502 at 18:20:10 of the
  // same day (the sample's names sort as its times do).
  {
    const names = await page.locator('#exercises tr.exercise .file-name').allTextContents();
    check(names.join(' ') === [...names].sort().join(' '), `sample: rows in time order: ${names.join(' ')}`);
  }

  // The chart: the first exercise's at once, another's when its name is
  // pressed (the SVG files themselves are compared through the zip).
  {
    const shownChart = () => page.evaluate(() => {
      const image = document.getElementById('chart-image');
      return { loaded: image.complete && image.naturalWidth > 0, src: image.src, alt: image.alt };
    });
    const rows = page.locator('#exercises tr.exercise');
    const firstName = await rows.first().locator('.show-chart').textContent();
    await page.waitForFunction(() => document.getElementById('chart-image').complete);
    const first = await shownChart();
    // What the chart shows, in words: its date and start, duration, laps and rates.
    const said = new RegExp(`^${firstName}: \\d[\\d hmins]* (min|s), \\d+ laps?; heart rate average \\d+ bpm, ` +
                            `lowest \\d+ bpm, highest \\d+ bpm\\.$`);
    check(first.loaded && first.src.startsWith('data:image/svg+xml;base64,') && said.test(first.alt),
          `sample: the chart of ${firstName} is shown at once, said as ${said}: ${JSON.stringify(first).slice(-300)}`);
    const secondName = await rows.nth(1).locator('.show-chart').textContent();
    await rows.nth(1).locator('.show-chart').click();
    await page.waitForFunction((name) => document.getElementById('chart-image').alt.startsWith(name + ':') &&
                                         document.getElementById('chart-image').complete, secondName);
    const second = await shownChart();
    check(second.loaded && second.src !== first.src,
          `sample: pressing ${secondName} shows its chart: ${JSON.stringify(second).slice(-300)}`);
    await checkChartUnderRow(page, 'sample at 1280 px', 1);
    await rows.nth(1).locator('.show-chart').click();
  }
  await checkHistory(page, 'sample');

  // Each file on its own, from its row.
  for (const format of ['HRM', ...moduleFormats.map((each) => each.label)]) {
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.locator('#exercises tr.exercise').first().getByRole('link', { name: new RegExp(`^${format} file, \\d+ [A-Z][a-z]+ \\d{4}, \\d\\d:\\d\\d$`) }).click(),
    ]);
    const saved = path.join(scratch, 'sample', 'single-' + download.suggestedFilename());
    await download.saveAs(saved);
    const expected = sample.exported.files[download.suggestedFilename()];
    check(expected && fs.readFileSync(saved).equals(fs.readFileSync(expected)),
          `sample: the ${format} link of the first row gives the programs' ${download.suggestedFilename()}`);
  }
  await screenshot(page, 'page-sample-1280.png', 1280);
  await screenshot(page, 'page-sample-360.png', 360);
  await page.setViewportSize({ width: 1280, height: 800 });
  // The sample in each of kPageLanguages: its zip, a cut dump, the switch.
  {
    const catalogs = readCatalogs(sourceDir);
    const languageScratch = path.join(scratch, 'languages');
    fs.mkdirSync(languageScratch, { recursive: true });
    for (const code of kPageLanguages) {
      await checkSampleInLanguage({ check, run, program, listFiles, nativeConversion }, chromiumDriver, code, {
        path: samplePath, values: { year: 2005, rest: 52, sport: 'running', zone: 'zone:Europe/Berlin' },
        exportOptions: ['--sport', 'running', '--time-zone', 'Europe/Berlin'], native: sample.native,
        zipDir: sample.zip.dir,
      }, catalogs, languageScratch);
    }
    await checkLayoutInLanguages(chromiumDriver, check, listedLanguages(catalogs), samplePath);
  }
  await checkResultsFollowTheForm(page, samplePath, sample);

  // A record's lines stand in its exercise's row: the golden dump of a
  // record counting 61 samples and one counting 45 laps, whose lines name
  // their exercise files. Nothing stands above the table.
  {
    const label = 'counts-above-the-tables';
    const dumpPath = path.join(sourceDir, 'tests/golden/counts_above_the_tables/dump.bin');
    const golden = await convertAndCompare(page, label, dumpPath,
                                           { year: 2005, rest: 52, sport: 'running', compareRows: true });
    check(golden.native.problems.length === 2 &&
          golden.native.exercises.every((name) => (golden.placed.rows[name] || []).length === 1),
          `${label}: one converter line per exercise: ${golden.native.problems.join(' / ')}`);
    check(await page.locator('#messages').isHidden(), `${label}: nothing above the table`);
    for (const name of golden.native.exercises) {
      const items = page.locator('#exercises tr.exercise').filter({ has: page.getByText(name, { exact: true }) })
          .locator('td[data-label=Messages] li');
      const shown = [];
      for (const item of await items.all()) {
        shown.push(`${await item.textContent()} [${await item.getAttribute('data-kind')}]`);
      }
      console.log(`${label}: the row of ${name} shows: ${shown.join(' / ')}`);
    }
    console.log(`${label}: above the table: ${(await shownMessages(page)).length} lines`);
  }

  // Bad dumps: the converter's lines word for word, and what could be
  // converted; each Convert replaces the table.
  const sampleBytes = fs.readFileSync(path.join(sourceDir, 'sample/sample.dmp'));
  // A name longer than config.ini's 48 bytes stands there as dump.bin.
  const longName = 'a-dump-whose-name-is-longer-than-config-ini-holds.bin';
  const bad = {
    'three-bytes.bin': Buffer.from([1, 2, 3]),
    [longName]: Buffer.from([1, 2, 3]),
    // Two records and part of a third, then the trailer that counts six.
    'cut.bin': Buffer.concat([sampleBytes.subarray(0, 2 * 666 + 100), sampleBytes.subarray(-4)]),
  };
  for (const [name, bytes] of Object.entries(bad)) {
    const file = path.join(scratch, 'inputs', name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, bytes);
    await convert(page, file, { year: 2005, rest: 52 });
    const native = nativeConversion(name, name === longName ? 'dump.bin' : name, bytes, 2005, 52);
    const shown = await shownMessages(page);
    sameLines(`${name}: conversion lines`, shown, native.problems);
    check(native.problems.length > 0, `${name}: the converter has something to say`);
    check(await page.locator('#exercises tr.exercise').count() === native.exercises.length,
          `${name}: ${native.exercises.length} rows`);
    console.log(`${name}: ${native.exercises.length} exercises; the page shows: ${shown.join(' / ')}`);
    console.log(`${name}: status: ${await page.locator('#status').textContent()}`);
    await checkPlainWords(page, name);
    const note = await page.locator('#page-note').textContent();
    if (name === longName) {
      check(note.includes(`"dump.bin" is your file ${longName}`),
            `a long dump name: the page says which name the messages use: ${note}`);
    }
    if (name === 'cut.bin') {
      await screenshot(page, 'page-cut-dump-1280.png', 1280);
      await screenshot(page, 'page-cut-dump-360.png', 360);
      await page.setViewportSize({ width: 1280, height: 800 });
    }
  }
  {
    // A long name in a clean conversion: no message names dump.bin, so no note.
    const file = path.join(scratch, 'inputs', 'clean', longName);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.copyFileSync(samplePath, file);
    await convert(page, file, { year: 2005, rest: 52 });
    check(await page.locator('#page-note').isHidden(), 'a long name and no message: no note about it');
  }

  // A later Convert that cannot run leaves nothing of the earlier one on
  // show; a dump that counts no exercise says so, and no messages.
  {
    await convert(page, path.join(scratch, 'inputs', 'cut.bin'), { year: '' });
    check(await page.locator('#result').isHidden() && await page.locator('#chart').isHidden(),
          'a Convert with a form problem hides the earlier table and chart');
    const empty = path.join(scratch, 'inputs', 'no-records.bin');
    fs.writeFileSync(empty, Buffer.alloc(5));
    await convert(page, empty, { year: 2005 });
    const status = await page.locator('#status').textContent();
    check(await page.locator('#messages').isHidden() && status === 'No exercises: the dump holds none.',
          `a dump that counts no exercise: status "${status}", no messages`);
  }

  // Before July 1998: FIT cannot hold the times, and says so for each; with
  // FIT alone ticked, the zip holds them as TCX.
  {
    const beforeFit = await convertAndCompare(page, 'before-fit', samplePath,
                                              { year: 1995, rest: 52, sport: 'biking', compareRows: true });
    await checkPlainWords(page, 'before-fit');
    console.log(`before-fit: the first row shows: ` + (await page.locator(
        '#exercises tr.exercise td[data-label=Messages] li').first().textContent()));
    for (const format of moduleFormats.filter((each) => each.name !== 'fit')) {
      await page.getByLabel(format.label, { exact: true }).uncheck();
    }
    const zip = await downloadZip(page, 'before-fit-fit-only');
    const expected = Object.fromEntries(Object.entries(beforeFit.exported.files)
        .filter(([name]) => name.endsWith('.hrm') || name.endsWith('.tcx')));
    check(Object.keys(expected).some((name) => name.endsWith('.tcx')), 'before-fit: TCX files to expect');
    compareFiles('before-fit, FIT ticked alone', zip.dir, expected);
  }

  // Starts after today: the export's warning in every row.
  const future = await convertAndCompare(page, 'future', samplePath,
                                         { year: 2079, rest: 0, sport: 'other', compareRows: true });
  console.log(`future: the first row shows: ` +
              (await rowMessages(page, future.native.exercises[0])).join(' / '));
  await checkPlainWords(page, 'future');
  // The export's line speaks of config.ini, which here is the form: the
  // page says so once.
  check((await page.locator('#page-note').textContent()).includes('they mean this form'),
        'future: a note says what config.ini means on the page');
  await screenshot(page, 'page-warnings-1280.png', 1280);
  await screenshot(page, 'page-warnings-360.png', 360);
  await page.setViewportSize({ width: 1280, height: 800 });

  // Files that are no dump: a picture (every PNG counts 174 records) and
  // random bytes, both made here from fixed seeds; a PDF document and the
  // converter's settings file, named for what they are.
  await checkWrongFile(page, 'picture.png', noisePng(120, 80, 34),
                       'picture.png is a PNG picture, not a dump of the monitor');
  await screenshot(page, 'page-picture-1280.png', 1280);
  await screenshot(page, 'page-picture-360.png', 360);
  // Unfolded, what was converted anyway is all there.
  await page.getByText(/^Converted anyway/).click();
  check(await page.locator('#result').isVisible(), 'picture.png: "Converted anyway" unfolds the list');
  await screenshot(page, 'page-picture-unfolded-360.png', 360);
  // What was converted from it is no main download, and its file names
  // break only before a dot, never inside their digits.
  for (const width of [320, 360]) {
    await page.setViewportSize({ width, height: 800 });
    const shown = await page.evaluate(() => {
      const breaks = [];
      for (const name of document.querySelectorAll('#anyway .show-chart, #anyway .file-name')) {
        const text = name.textContent;
        let at = 0;
        let lastTop = null;
        const walker = document.createTreeWalker(name, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          for (let i = 0; i < node.length; ++i, ++at) {
            const range = document.createRange();
            range.setStart(node, i);
            range.setEnd(node, i + 1);
            const top = Math.round(range.getBoundingClientRect().top);
            if (lastTop !== null && top > lastTop && text[at] !== '.') breaks.push(`${text.slice(0, at)}|${text.slice(at)}`);
            lastTop = top;
          }
        }
      }
      const button = getComputedStyle(document.getElementById('download-all'));
      const convert = getComputedStyle(document.getElementById('convert'));
      return { breaks, filled: button.backgroundColor === convert.backgroundColor };
    });
    check(shown.breaks.length === 0 && !shown.filled,
          `picture.png at ${width} px: names broken mid-word: ${shown.breaks.slice(0, 5).join(' ')}; ` +
          `"Download all" filled as the main button: ${shown.filled}`);
  }
  await page.setViewportSize({ width: 1280, height: 800 });
  await checkWrongFile(page, 'random.bin', seededBytes(96 * 1024, 2026));
  await checkWrongFile(page, 'scan.pdf', smallPdf(), 'scan.pdf is a PDF document, not a dump of the monitor');
  await checkWrongFile(page, 'config.ini', Buffer.from('DumpFile=d.bin\r\nStartYear=5\r\nRestHR=52\r\n'),
                       'config.ini is the converter\'s settings file, not a dump of the monitor: ' +
                       'choose the dump it names, d.bin', 'dump.bin');

  // Exercise files converted earlier, one of them no exercise file: the
  // export's line for it in its row.
  const broken = path.join(scratch, 'inputs', 'broken.hrm');
  fs.writeFileSync(broken, '[Params]\r\nVersion=106\r\n');
  // One under a name outside ASCII, which the zip must flag as UTF-8.
  const renamed = path.join(scratch, 'inputs', 'Läufe März ' + sample.native.exercises[1]);
  fs.copyFileSync(path.join(sample.native.dir, sample.native.exercises[1]), renamed);
  // And one whose samples have no interval (Interval=0), from a golden case.
  const noInterval = path.join(sourceDir, 'tests/golden/hour_flag_and_odd_interval/05070401.hrm');
  const chosen = [path.join(sample.native.dir, sample.native.exercises[0]), renamed, broken, noInterval];
  await convert(page, chosen, { sport: 'other' });
  const formats = await checkAllFormats(page);
  const zone = await page.getByLabel('Time zone').inputValue();
  const hrmDir = path.join(scratch, 'exercise-files', 'native');
  fs.mkdirSync(hrmDir, { recursive: true });
  for (const file of chosen) fs.copyFileSync(file, path.join(hrmDir, path.basename(file)));
  const hrmExports = nativeExports(hrmDir, chosen.map((file) => path.basename(file)), formats,
                                   ['--sport', 'other', '--time-zone', zone.replace(/^zone:/, '')]);
  for (const [name, expected] of Object.entries(hrmExports.problems)) {
    sameLines(`exercise files: ${name}`, await rowMessages(page, name), expected);
  }
  console.log(`broken.hrm: the page shows: ${(await rowMessages(page, 'broken.hrm')).join(' / ')}`);
  {
    // On a phone a file that cannot be drawn opens too: its messages, with focus there.
    await page.setViewportSize({ width: 360, height: 800 });
    const row = page.locator('#exercises tr.exercise').filter({ has: page.getByText('broken.hrm', { exact: true }) });
    const messages = row.locator('td[data-label=Messages]');
    // Closed, the messages are there for a screen reader alone.
    const hiddenBefore = await messages.evaluate((cell) => cell.getBoundingClientRect().width <= 1);
    await row.getByRole('button', { name: 'broken.hrm', exact: true }).click();
    check(hiddenBefore && await messages.isVisible() &&
          await messages.evaluate((cell) => cell === document.activeElement),
          'exercise files at 360 px: broken.hrm opens to its messages, focus there');
    await page.setViewportSize({ width: 1280, height: 800 });
  }
  const worded = await checkPlainWords(page, 'exercise files');
  check(worded.some((item) => item.kind === 'samples-without-interval'),
        'exercise files: samples without an interval are in plain words too');
  compareFiles('exercise files', (await downloadZip(page, 'exercise-files')).dir, hrmExports.files);

  // More than five messages in one place: the first five, then a button
  // for all of them. Seven names of one file that differ only in case give
  // one row and six messages of the page's own.
  {
    const names = ['x.hrm', 'X.hrm', 'x.HRM', 'X.HRM', 'x.Hrm', 'X.Hrm', 'x.hRm'];
    const files = names.map((name) => {
      const file = path.join(scratch, 'inputs', 'cases', name);
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.copyFileSync(path.join(sample.native.dir, sample.native.exercises[0]), file);
      return file;
    });
    await convert(page, files, { sport: 'other' });
    const items = page.locator('#messages li');
    const visible = async () => (await items.evaluateAll((all) => all.filter((item) => !item.hidden))).length;
    const more = page.getByRole('button', { name: 'Show all 6 messages' });
    check(await items.count() === 6 && await visible() === 5 && await more.isVisible(),
          `six messages: five shown and "Show all 6 messages" (${await visible()} of ${await items.count()})`);
    await more.click();
    check(await visible() === 6 && await page.evaluate(() => document.activeElement.matches('#messages li:nth-child(6)')),
          'six messages: all shown, focus on the sixth');
  }
  checkQuiet('Europe/Berlin', berlin);
  await berlin.context.close();

  // 255 records of 44 laps and 60 samples each, in a browser that names its
  // zone by an old link name.
  const dump = path.join(scratch, 'full-dump', 'full.bin');
  fs.mkdirSync(path.dirname(dump), { recursive: true });
  const made = run(program('make_sample_dump'), [dump, '255', '44', '60'], scratch);
  check(made.status === 0, 'make_sample_dump: ' + made.stderr);
  const calcutta = await openPage(browser, { timezoneId: 'Asia/Calcutta', viewport: { width: 1280, height: 800 } },
                                  fileUrl, holdWorkerAnswers);
  check(await calcutta.page.getByLabel('Time zone').inputValue() === 'zone:Asia/Calcutta',
        'the browser\'s zone Asia/Calcutta is preselected');
  const full = await convertAndCompare(calcutta.page, 'full-dump', dump,
                                       { year: 1999, rest: 61, sport: 'biking' });
  const firstStart = await calcutta.page.locator('#exercises .show-chart').first().textContent();
  check(rowStart(firstStart)?.date.startsWith('1999-'), `the table starts with the first exercise, of 1999: ${firstStart}`);
  await checkRowsFit(calcutta.page, (width) => calcutta.page.setViewportSize({ width, height: 800 }), check,
                     'full-dump');
  await checkHistory(calcutta.page, 'full-dump');
  // At 1280 px a table: its header shows, and a row's cells stand on one line.
  const wide = await calcutta.page.evaluate(() => {
    const tops = (cells) => new Set([...cells].map((cell) => Math.round(cell.getBoundingClientRect().top))).size;
    const header = document.querySelectorAll('#exercises thead th');
    return { headerShown: header[0].getBoundingClientRect().height > 0 && tops(header) === 1,
             rowLines: tops(document.querySelector('#exercises tr.exercise').querySelectorAll('th, td[data-label]')) };
  });
  check(wide.headerShown && wide.rowLines === 1, `full-dump at 1280 px: a table: ${JSON.stringify(wide)}`);
  await screenshot(calcutta.page, 'page-full-dump-1280.png', 1280, true);
  await screenshot(calcutta.page, 'page-full-dump-360.png', 360, true);
  // At 360 px a compact list of three lines a row (its date and start, its
  // file, its duration and average), the whole page at most 24,000 px tall
  // with every row laid out; a row near the end opens its chart under itself.
  await calcutta.page.setViewportSize({ width: 360, height: 800 });
  const height = await calcutta.page.evaluate(() => {
    const style = document.createElement('style');
    style.textContent = '#exercises tr.exercise { content-visibility: visible !important; }';
    document.head.append(style);
    const tall = document.documentElement.scrollHeight;
    style.remove();
    return tall;
  });
  check(height <= 24000, `full-dump at 360 px: the page is ${height} px tall, more than 24,000`);
  console.log(`full-dump at 360 px: the page is ${height} px tall`);
  await checkChartUnderRow(calcutta.page, 'full-dump at 360 px', 250);
  await calcutta.page.locator('#exercises tr.exercise').nth(250).locator('.show-chart').click();
  await calcutta.page.waitForFunction(() => document.activeElement === document.getElementById('chart'));
  await calcutta.page.screenshot({ path: path.join(outDir, 'page-full-dump-open-360.png') });
  console.log(`screenshot: ${path.join(outDir, 'page-full-dump-open-360.png')}`);
  await checkFollowingKeepsThePlace(calcutta.page);
  await calcutta.page.setViewportSize({ width: 1280, height: 800 });
  await progressScreenshots(calcutta.page, dump);
  await checkRescue(calcutta.page, dump, full, { year: 1999, rest: 61, sport: 'biking' });
  checkQuiet('Asia/Calcutta', calcutta);
  await calcutta.context.close();

  // From a static web host, as from the disk: the sample again, with the
  // zone Europe/Berlin chosen in a browser far from it, whose zip must be
  // the first one's byte for byte (its entries' times are the monitor's).
  const server = http.createServer((request, response) => {
    if (request.url !== '/trellin.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(fs.readFileSync(pagePath));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const hosted = await openPage(browser, { timezoneId: 'America/Sao_Paulo' },
                                  `http://127.0.0.1:${server.address().port}/trellin.html`);
    // On a phone's screen, as a person there takes it.
    await hosted.page.setViewportSize({ width: 360, height: 740 });
    const again = await convertAndCompare(hosted.page, 'sample-from-a-host', samplePath,
                                          { year: 2005, rest: 52, sport: 'running', zone: 'zone:Europe/Berlin' });
    check(again.zipBytes.equals(sample.zipBytes),
          'the sample\'s zip is the same bytes in a browser in America/Sao_Paulo at 360 px as in Europe/Berlin');
    check(again.zip.name === sample.zip.name, `the zip's name is the same in both zones: ${again.zip.name}`);
    console.log(`sample's zip at 360 px: ${again.zip.name}, announced as ${again.zip.news}`);
    checkQuiet('from a host', hosted);
    await hosted.context.close();
  } finally {
    server.close();
  }

  // A zone the data lacks: UTC, and a note saying so.
  const unknown = await openPage(browser, { timezoneId: 'Etc/Unknown' });
  const chosenZone = await unknown.page.getByLabel('Time zone').inputValue();
  const note = await unknown.page.locator('#zone-hint').textContent();
  check(chosenZone === 'zone:UTC' && note.includes('UTC is chosen'),
        `a zone the data lacks gives UTC and a note: ${chosenZone}, ${note}`);
  checkQuiet('no zone', unknown);
  await unknown.context.close();

  const unmet = actionableKinds.filter((kind) => !kindsMet.has(kind));
  check(unmet.length === 0, `kinds a person can act on that no case here shows with the page's sentence: ` +
        `${unmet.join(' ')} (give each a case)`);

  console.log(`page: ${fs.statSync(pagePath).size} bytes, loaded (Convert enabled) in ` +
              `${berlin.loadMilliseconds} ms and ${calcutta.loadMilliseconds} ms`);
  console.log(`Convert to table: the sample in ${sample.milliseconds} ms, ` +
              `255 records (44 laps, 60 samples) in ${full.milliseconds} ms`);
} finally {
  await browser.close();
}
if (tally.failures > 0) {
  console.error(`${tally.failures} checks failed`);
  process.exit(1);
}
console.log('page test passed');
