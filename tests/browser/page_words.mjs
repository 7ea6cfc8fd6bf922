// The page's words, in Chromium (playwright-core) and Firefox ESR
// (puppeteer-core) alike:
// - in the pseudo-language (?lang=qps, every phrase marked ⟦...⟧ with its
//   letters accented), every text the page shows, says or announces over a
//   whole run (the sample, a cut dump and its rescue, a picture, a form
//   with mistakes), caught as it appears by a MutationObserver, comes from
//   the catalog: visible text, aria-label, alt, title, data-label, the
//   document's title, what is said only for a moment, and the charts' text
//   once the module speaks languages. File names, numbers, format names,
//   zone names and the programs' lines (<samp lang="en">) aside;
// - the switch, in each language of kSwitchLanguages: the result stays (no
//   new conversion), the form keeps what was typed, the page's texts are
//   the catalog's, <html lang> follows, the open chart is drawn again, and
//   back in English every text is what it was; the choice is remembered,
//   and the page works where storage is refused; in Chromium, switching
//   the 255-exercise result takes no task of 50 ms or more.
//
//   node tests/browser/page_words.mjs PAGE NATIVE_BUILD OUT_DIR
import fs from 'node:fs';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import { launchChromium } from './chromium.mjs';
import { moduleTables, noisePng, pageTestArguments, pageTestKit } from './page_checks.mjs';

const { pagePath, nativeBuild, sourceDir, scratch, fileUrl } = pageTestArguments('page_words.mjs', 'page-words');
const { tally, check, run, program } = pageTestKit(nativeBuild, scratch);
const { speaksLanguages } = await moduleTables(pagePath);
// The module words the charts and the history itself: without its
// useLanguage nothing here could hold them to the catalogs.
if (!speaksLanguages) throw new Error(`${pagePath}: the page's module has no useLanguage`);
const catalogs = Object.fromEntries(fs.readdirSync(path.join(sourceDir, 'src/words/catalogs'))
  .filter((name) => name.endsWith('.json'))
  .map((name) => [path.basename(name, '.json'),
                  JSON.parse(fs.readFileSync(path.join(sourceDir, 'src/words/catalogs', name), 'utf8'))]));

// The languages the switch is tried in, in this order, then back to English.
const kSwitchLanguages = ['de', 'pl'];

const samplePath = path.join(sourceDir, 'sample/sample.dmp');
const picturePath = path.join(scratch, 'holiday.png');
fs.writeFileSync(picturePath, noisePng(64, 48, 7));
// A dump of 20 exercises cut by one byte: its count lost, its records whole.
const cutPath = path.join(scratch, 'cut.dmp');
{
  const made = run(program('make_sample_dump'), [path.join(scratch, 'whole.dmp'), '20', '4', '30'], scratch);
  check(made.status === 0, 'make_sample_dump: ' + made.stderr);
  const whole = fs.readFileSync(path.join(scratch, 'whole.dmp'));
  fs.writeFileSync(cutPath, whole.subarray(0, whole.length - 1));
}
const fullPath = path.join(scratch, 'full.dmp');
{
  const made = run(program('make_sample_dump'), [fullPath, '255', '44', '60'], scratch);
  check(made.status === 0, 'make_sample_dump: ' + made.stderr);
}

// --- The two drivers, as the cases use them ------------------------------

// Each: launch() -> browser; open(browser, url, initScript) -> a page with
// evaluate(fn, arg), waitFor(fn, arg), setFiles(selector, paths), close().
const kDrivers = [
  {
    name: 'chromium',
    launch: launchChromium,
    async open(browser, url, initScript) {
      const context = await browser.newContext({ acceptDownloads: true });
      if (initScript) await context.addInitScript(initScript);
      const page = await context.newPage();
      return wrap(page, context, url, {
        waitFor: (fn, arg) => page.waitForFunction(fn, arg, { timeout: 120000 }),
        setFiles: (selector, paths) => page.setInputFiles(selector, paths),
      });
    },
  },
  {
    name: 'firefox',
    launch: () => puppeteer.launch({
      browser: 'firefox', executablePath: process.env.TRELLIN_FIREFOX || '/usr/bin/firefox-esr', headless: true,
    }),
    async open(browser, url, initScript) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 1280, height: 800 });
      if (initScript) await page.evaluateOnNewDocument(initScript);
      return wrap(page, context, url, {
        waitFor: (fn, arg) => page.waitForFunction(fn, { timeout: 120000 }, arg),
        setFiles: async (selector, paths) => (await page.$(selector)).uploadFile(...paths),
      });
    },
  },
];

async function wrap(page, context, url, own) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(url);
  const opened = {
    page, errors, ...own,
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    close: () => context.close(),
  };
  await opened.waitFor(() => !document.getElementById('convert').disabled);
  return opened;
}

// --- In the page ---------------------------------------------------------

// Runs in the page before its own script: every text that appears, as it
// appears, in window.testTexts ([{text, where}]).
function watchTexts() {
  const kAttributes = ['aria-label', 'alt', 'title', 'data-label', 'label', 'placeholder'];
  window.testTexts = [];
  const where = (node) => {
    const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
    return element ? (element.id ? '#' + element.id : '') + '<' + element.localName + '>' : '?';
  };
  const record = (text, node, what) => {
    if (text && text.trim()) window.testTexts.push({ text, where: where(node) + what, node });
  };
  const take = (node) => {
    if (node.nodeType === Node.TEXT_NODE) {
      record(node.data, node, '');
    } else if (node.nodeType === Node.ELEMENT_NODE) {
      for (const name of kAttributes) record(node.getAttribute(name), node, ' ' + name);
      for (const child of node.childNodes) take(child);
    }
  };
  // What the parser puts in is the page's file, worded again by its script
  // before the first paint: what is on show once it ran is taken whole.
  let parsed = false;
  new MutationObserver((mutations) => {
    if (!parsed) return;
    for (const mutation of mutations) {
      if (mutation.type === 'childList') mutation.addedNodes.forEach(take);
      else if (mutation.type === 'characterData') take(mutation.target);
      else record(mutation.target.getAttribute(mutation.attributeName), mutation.target, ' ' + mutation.attributeName);
    }
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true,
                         attributeFilter: kAttributes });
  document.addEventListener('DOMContentLoaded', () => {
    parsed = true;
    take(document.documentElement);
  });
}

// Runs in the page: the texts seen since the last call that are not the
// catalog's (what is left of each once its marked parts and what no
// catalog holds are taken out has letters), with what holds them; `excused`
// are the selectors of what the module words, while it speaks no language.
function unmarkedTexts(excused) {
  const seen = window.testTexts.splice(0);
  const aside = (node) => {
    const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
    // The programs' lines; the zone names; each language's own name in the switch; scripts.
    return element && element.closest('samp[lang=en], #zone, #language option, script, style, noscript' +
                                       (excused ? ', ' + excused : ''));
  };
  const notFromACatalog = [];
  for (const { text, where, node } of seen) {
    if (aside(node)) continue;
    // Inside the marks only letters of the pseudo-language (all accented) or of a value.
    let outside = '';
    let inside = '';
    let depth = 0;
    for (const letter of text) {
      if (letter === '⟦') ++depth;
      else if (letter === '⟧') --depth;
      else if (depth > 0) inside += letter;
      else outside += letter;
    }
    const values = /[\w.\-–]*\.(hrm|dmp|zip|png|svg|ini)\b|\b(TCX|FIT|CSV|SVG|HRM)\b|\bUTC([+-]\d\d:\d\d)?|\b[A-Z][a-z]+(\/[A-Za-z_\-+]+)+/g;
    const plainOutside = outside.replace(values, '').match(/\p{L}+/gu);
    const plainInside = inside.replace(values, '').match(/[A-Za-z]+/g);
    if (plainOutside || plainInside) notFromACatalog.push(`${where}: "${text}"`);
  }
  return { count: seen.length, notFromACatalog: [...new Set(notFromACatalog)] };
}

// Runs in the page: the text of the SVG picture `id` shows (its text,
// title and desc), from its data: URL.
function pictureTexts(id) {
  const source = document.getElementById(id).src;
  if (!source.startsWith('data:')) return [];
  const svg = new DOMParser().parseFromString(atob(source.slice(source.indexOf(',') + 1)), 'image/svg+xml');
  const texts = [...svg.querySelectorAll('text, title, desc')].map((element) => element.textContent);
  return [svg.documentElement.getAttribute('xml:lang'), ...texts];
}

async function chooseAndConvert(page, files, values = {}) {
  await page.setFiles('#files', files);
  await page.evaluate((given) => {
    for (const [id, value] of Object.entries(given)) document.getElementById(id).value = value;
    document.getElementById('convert').click();
  }, values);
  await page.waitFor(() => !document.getElementById('result').hasAttribute('aria-busy') &&
                           document.getElementById('convert').getAttribute('aria-disabled') !== 'true');
}

// --- The pseudo-language ---------------------------------------------------

async function checkPseudoLanguage(driver, browser) {
  const label = `${driver.name} qps`;
  const page = await driver.open(browser, fileUrl + '?lang=qps', watchTexts);
  const excused = '';
  const found = [];
  let seen = 0;
  const look = async (step) => {
    const { count, notFromACatalog } = await page.evaluate(unmarkedTexts, excused);
    seen += count;
    for (const text of notFromACatalog) found.push(`${step}: ${text}`);
  };
  check(await page.evaluate(() => document.documentElement.lang === 'qps' &&
                                  document.getElementById('language').selectedIndex === -1),
        `${label}: <html lang> is qps and the switch lists no pseudo-language`);
  await look('loaded');
  // A form with mistakes: no file, then letters and a rate out of range.
  await page.evaluate(() => document.getElementById('convert').click());
  await look('nothing chosen');
  await chooseAndConvert(page, [samplePath], { year: '20o5', rest: '300' });
  await look('mistakes');
  await chooseAndConvert(page, [samplePath], { year: '2005', rest: '0' });
  await page.waitFor(() => !document.getElementById('chart').hidden && document.getElementById('chart-image').complete);
  await page.evaluate(() => document.querySelectorAll('.show-chart')[1].click());
  await page.waitFor(() => document.getElementById('chart-news').textContent !== '');
  await page.evaluate(() => document.getElementById('download-all').click());
  await page.waitFor(() => document.getElementById('zip-news').textContent !== '');
  await look('the sample');
  {
    await page.waitFor(() => document.getElementById('chart-image').complete);
    for (const id of ['chart-image', 'history-image']) {
      const [lang, ...texts] = await page.evaluate(pictureTexts, id);
      check(lang === 'qps', `${label}: #${id}'s SVG root has xml:lang ${lang}`);
      for (const text of texts.filter((each) => /[A-Za-z]{2}/.test(each.replace(/\b(TCX|FIT|CSV|SVG|HRM)\b/g, '')))) {
        found.push(`the sample's #${id}: "${text}"`);
      }
    }
  }
  await chooseAndConvert(page, [cutPath], { year: '2005' });
  const offered = await page.evaluate(() => !document.getElementById('rescue').hidden);
  check(offered, `${label}: the cut dump is offered its rescue`);
  if (offered) {
    await page.evaluate(() => document.getElementById('rescue-button').click());
    await page.waitFor(() => !document.getElementById('rescued').hidden &&
                             !document.getElementById('result').hasAttribute('aria-busy'));
  }
  await look('a cut dump');
  await chooseAndConvert(page, [picturePath], { year: '2005' });
  check(await page.evaluate(() => !document.getElementById('verdict').hidden), `${label}: a picture gets the verdict`);
  await look('a picture');
  check(found.length === 0, `${label}: texts not from the catalog:\n  ${found.join('\n  ')}`);
  check(page.errors.length === 0, `${label}: console errors: ${page.errors.join('; ')}`);
  console.log(`${label}: ${found.length} of ${seen} texts seen not from the catalog`);
  await page.close();
}

// --- The switch --------------------------------------------------------------

// Runs in the page: what the person has before them: the form's values, the
// rows, the static texts against `catalog`'s (or the source's) phrases,
// everything's text, and the open chart.
function pageState([code, catalogs]) {
  const phrase = (key) => catalogs[code].page?.[key] ?? catalogs.en.page[key];
  const wrong = [...document.querySelectorAll('[data-words]')]
    .filter((element) => element.textContent !== phrase(element.dataset.words))
    .map((element) => `${element.dataset.words}: "${element.textContent}"`);
  return {
    lang: document.documentElement.lang,
    switch: document.getElementById('language').value,
    year: document.getElementById('year').value,
    files: document.getElementById('files').files.length,
    rows: document.querySelectorAll('#exercises tr.exercise').length,
    wrong,
    // Every text, hidden or not laid out (rows far from the screen are not).
    text: (() => {
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
        acceptNode: (node) => (node.parentElement.closest('script, style') ? NodeFilter.FILTER_REJECT
                                                                            : NodeFilter.FILTER_ACCEPT),
      });
      const texts = [];
      while (walker.nextNode()) if (walker.currentNode.data.trim()) texts.push(walker.currentNode.data.trim());
      return texts.join('\n');
    })(),
    labels: [...document.querySelectorAll('[aria-label], [alt], [data-label]')]
      .map((element) => ['aria-label', 'alt', 'data-label'].map((name) => element.getAttribute(name)).join('|')).join('\n'),
    title: document.title,
    chart: document.getElementById('chart').hidden ? '' : document.getElementById('chart-image').src,
  };
}

async function switchTo(page, code) {
  await page.evaluate((wanted) => {
    const choice = document.getElementById('language');
    choice.value = wanted;
    choice.dispatchEvent(new Event('change'));
  }, code);
  await page.waitFor((wanted) => document.documentElement.lang === wanted &&
                                 !document.getElementById('chart').hidden &&
                                 document.getElementById('chart-image').complete, code);
  // The last of the rewording and the redrawing, a few tasks on.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
}

async function checkSwitch(driver, browser) {
  const label = `${driver.name} switch`;
  const page = await driver.open(browser, fileUrl);
  await chooseAndConvert(page, [samplePath], { year: '2005', rest: '52' });
  await page.waitFor(() => !document.getElementById('chart').hidden && document.getElementById('chart-image').complete);
  const english = await page.evaluate(pageState, ['en', catalogs]);
  check(english.lang === 'en' && english.rows === 6, `${label}: the sample in English, 6 rows: ${english.lang}, ${english.rows}`);
  let chartBefore = english.chart;
  for (const code of kSwitchLanguages) {
    await switchTo(page, code);
    const state = await page.evaluate(pageState, [code, catalogs]);
    const problems = [];
    if (state.switch !== code) problems.push(`the switch shows ${state.switch}`);
    if (state.year !== '2005' || state.files !== 1) problems.push(`the form holds ${state.year}, ${state.files} files`);
    if (state.rows !== english.rows) problems.push(`${state.rows} rows`);
    if (state.wrong.length) problems.push(`not the catalog's: ${state.wrong.join('; ')}`);
    {
      if (state.chart === chartBefore) problems.push('the chart was not drawn again');
      const [lang] = await page.evaluate(pictureTexts, 'chart-image');
      if (lang !== code) problems.push(`the chart's xml:lang is ${lang}`);
    }
    check(problems.length === 0, `${label} to ${code}: ${problems.join('; ')}`);
    console.log(`${label} to ${code}: ${state.rows} rows kept, ${state.title}`);
    chartBefore = state.chart;
  }
  await switchTo(page, 'en');
  const back = await page.evaluate(pageState, ['en', catalogs]);
  check(back.text === english.text && back.labels === english.labels && back.title === english.title &&
        back.chart === english.chart,
        `${label}: back in English, the page is not as it was:\n${firstDifference(english, back)}`);
  // Remembered: the next visit starts in Polish.
  await switchTo(page, 'pl');
  await page.page.goto(fileUrl);
  await page.waitFor(() => !document.getElementById('convert').disabled);
  check(await page.evaluate(() => document.documentElement.lang) === 'pl', `${label}: the choice of Polish is not remembered`);
  check(page.errors.length === 0, `${label}: console errors: ${page.errors.join('; ')}`);
  await page.close();
  // Where storage is refused, the page starts in English and switches.
  const refusing = await driver.open(browser, fileUrl, () => {
    Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('refused', 'SecurityError'); } });
  });
  await chooseAndConvert(refusing, [samplePath], { year: '2005' });
  await switchTo(refusing, 'de');
  const refused = await refusing.evaluate(pageState, ['de', catalogs]);
  check(refused.lang === 'de' && refused.rows === 6 && refused.wrong.length === 0 && refusing.errors.length === 0,
        `${label}: with storage refused: ${refused.lang}, ${refused.rows} rows, ${refused.wrong.join('; ')} ` +
        refusing.errors.join('; '));
  await refusing.close();
}

function firstDifference(before, after) {
  for (const key of ['text', 'labels', 'title', 'chart']) {
    if (before[key] === after[key]) continue;
    const a = before[key].split('\n');
    const b = after[key].split('\n');
    const at = a.findIndex((line, index) => line !== b[index]);
    return `${key}, line ${at}: "${a[at]}" became "${b[at]}"`;
  }
  return '';
}

// Chromium: the 255-exercise result switched with no task of 50 ms or more.
async function checkSwitchTasks(driver, browser) {
  const page = await driver.open(browser, fileUrl);
  await chooseAndConvert(page, [fullPath], { year: '2005' });
  await page.waitFor(() => document.querySelectorAll('#exercises tr.exercise').length === 255);
  await page.evaluate(() => {
    window.testLongTasks = [];
    window.testLongTaskWatch = new PerformanceObserver((list) => {
      window.testLongTasks.push(...list.getEntries().map((entry) => Math.round(entry.duration)));
    });
    window.testLongTaskWatch.observe({ type: 'longtask' });
    window.testSwitchStarted = performance.now();
  });
  await switchTo(page, 'pl');
  const { longTasks, milliseconds } = await page.evaluate(() => {
    window.testLongTaskWatch.disconnect();
    return { longTasks: window.testLongTasks, milliseconds: Math.round(performance.now() - window.testSwitchStarted) };
  });
  check(longTasks.length === 0, `the 255 exercises switched to pl: tasks of the page's thread of ${longTasks.join(', ')} ms`);
  console.log(`the 255 exercises switched to pl in ${milliseconds} ms (with the test's 300 ms wait), ` +
              `tasks over 50 ms: ${longTasks.length}`);
  await page.close();
}

for (const driver of kDrivers) {
  const browser = await driver.launch();
  try {
    await checkPseudoLanguage(driver, browser);
    await checkSwitch(driver, browser);
    if (driver.name === 'chromium') await checkSwitchTasks(driver, browser);
  } finally {
    await browser.close();
  }
}

if (tally.failures > 0) {
  console.error(`${tally.failures} check(s) failed`);
  process.exit(1);
}
console.log('the page\'s words: every check passed');
