// Screenshots of the page in languages, for people to look at (a closing
// note, a language's reviewer): asserts nothing, prints each file written
// and what the layout check (layoutProblems) finds in it.
//
//   node bench/page_screenshots.mjs PAGE NATIVE_BUILD OUT_DIR [LANG...]
//
// LANG: the languages (every listed one but English unless given). Into
// OUT_DIR/LANG/, in Chromium at 360 and 1280 px, light and dark:
// - sample-WIDTH-SCHEME.png: the bundled sample's result, its first chart open;
// - picture-WIDTH-SCHEME.png: a picture chosen as a dump, its verdict;
// - rescue-WIDTH-SCHEME.png: a dump cut by one byte, its rescue offer;
// - mistakes-WIDTH-SCHEME.png: a form with mistakes (a year with a letter,
//   a resting heart rate out of range);
// and the same in Firefox ESR into OUT_DIR/LANG/firefox/ for the languages
// of TRELLIN_FIREFOX_SHOTS (de pl fr by default; "none" for none).
// OUT_DIR/READY is written once every file is.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

import { launchChromium } from '../tests/browser/chromium.mjs';
import { layoutProblems, noisePng } from '../tests/browser/page_checks.mjs';

const [pageArg, buildArg, outArg, ...asked] = process.argv.slice(2);
if (!outArg) {
  console.error('usage: node bench/page_screenshots.mjs PAGE NATIVE_BUILD OUT_DIR [LANG...]');
  process.exit(2);
}
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const fileUrl = pathToFileURL(path.resolve(pageArg)).href;
const outDir = path.resolve(outArg);
const catalogDir = path.join(sourceDir, 'src/words/catalogs');
const listed = fs.readdirSync(catalogDir).filter((name) => name.endsWith('.json')).map((name) => path.basename(name, '.json'))
  .filter((code) => code !== 'en' &&
                    JSON.parse(fs.readFileSync(path.join(catalogDir, code + '.json'), 'utf8')).language?.listed === 'yes')
  .sort();
const languages = asked.length ? asked : listed;
const firefoxLanguages = (process.env.TRELLIN_FIREFOX_SHOTS ?? 'de pl fr').split(/\s+/)
  .filter((code) => code && code !== 'none' && languages.includes(code));

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'page-screenshots-'));
const samplePath = path.join(sourceDir, 'sample/sample.dmp');
const picturePath = path.join(scratch, 'holiday.png');
fs.writeFileSync(picturePath, noisePng(64, 48, 7));
// A dump of 20 exercises cut by one byte: its count lost, its records whole.
const cutPath = path.join(scratch, 'cut.dmp');
{
  const whole = path.join(scratch, 'whole.dmp');
  const made = spawnSync(path.join(path.resolve(buildArg), 'make_sample_dump'), [whole, '20', '4', '30']);
  if (made.status !== 0) throw new Error('make_sample_dump failed: ' + made.stderr);
  const bytes = fs.readFileSync(whole);
  fs.writeFileSync(cutPath, bytes.subarray(0, bytes.length - 1));
}

// --- In the page -------------------------------------------------------------

function chooseAndPress(values) {
  // As typed: the settings' line of a narrow screen follows the fields.
  for (const [id, value] of Object.entries(values)) {
    const field = document.getElementById(id);
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new Event('change', { bubbles: true }));
  }
  document.getElementById('convert').click();
}
const settled = () => !document.getElementById('result').hasAttribute('aria-busy') &&
                      document.getElementById('convert').getAttribute('aria-disabled') !== 'true';
const chartDrawn = () => !document.getElementById('chart').hidden && document.getElementById('chart-image').complete &&
                         document.getElementById('chart-image').naturalWidth > 0;
// Rows off the screen are laid out only near it (content-visibility),
// which a whole-page screenshot does not do.
function layAllRowsOut() {
  const style = document.createElement('style');
  style.textContent = '#exercises tr.exercise { content-visibility: visible !important; }';
  document.head.append(style);
}

// The views, each: [name, files, form values, what to wait for].
const kViews = [
  ['sample', () => [samplePath], { year: '2005', rest: '52' }, chartDrawn],
  ['picture', () => [picturePath], { year: '2005', rest: '0' },
   () => !document.getElementById('verdict').hidden],
  ['rescue', () => [cutPath], { year: '2005', rest: '0' }, () => !document.getElementById('rescue').hidden],
  ['mistakes', () => [samplePath], { year: '20o5', rest: '300' },
   () => !document.getElementById('error-summary').hidden],
];

// --- The two drivers ----------------------------------------------------------

// Each gives shoot(code, width, scheme, folder): every view of kViews.
async function chromiumShooter() {
  const browser = await launchChromium();
  return {
    browser,
    async shoot(code, width, scheme, folder) {
      const context = await browser.newContext({ viewport: { width, height: 800 }, colorScheme: scheme, locale: code });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      await page.goto(`${fileUrl}?lang=${code}`);
      await page.waitForFunction(() => !document.getElementById('convert').disabled);
      await page.evaluate(layAllRowsOut);
      for (const [name, files, values, shown] of kViews) {
        await page.setInputFiles('#files', files());
        await page.evaluate(chooseAndPress, values);
        await page.waitForFunction(settled, null, { timeout: 60000 });
        await page.waitForFunction(shown, null, { timeout: 60000 });
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
        await record(page, name, width, scheme, folder, () => page.screenshot({
          path: path.join(folder, `${name}-${width}-${scheme}.png`), fullPage: true,
        }));
      }
      if (errors.length) console.log(`${code} ${width} ${scheme}: page errors: ${errors.join('; ')}`);
      await context.close();
    },
  };
}

// Firefox over WebDriver BiDi cannot emulate the colour scheme: one browser
// per scheme, told by its preference.
async function firefoxShooter(scheme) {
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: process.env.TRELLIN_FIREFOX || '/usr/bin/firefox-esr', headless: true,
    extraPrefsFirefox: { 'layout.css.prefers-color-scheme.content-override': scheme === 'dark' ? 0 : 1 },
  });
  return {
    browser,
    async shoot(code, width, _scheme, folder) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height: 800 });
      await page.goto(`${fileUrl}?lang=${code}`);
      await page.waitForFunction(() => !document.getElementById('convert').disabled, { timeout: 60000 });
      await page.evaluate(layAllRowsOut);
      for (const [name, files, values, shown] of kViews) {
        await (await page.$('#files')).uploadFile(...files());
        await page.evaluate(chooseAndPress, values);
        await page.waitForFunction(settled, { timeout: 60000 });
        await page.waitForFunction(shown, { timeout: 60000 });
        await new Promise((resolve) => setTimeout(resolve, 300));
        await record(page, name, width, scheme, folder, () => page.screenshot({
          path: path.join(folder, `${name}-${width}-${scheme}.png`), fullPage: true,
        }));
      }
      await context.close();
    },
  };
}

async function record(page, name, width, scheme, folder, take) {
  const problems = await page.evaluate(layoutProblems);
  await take();
  const file = path.join(folder, `${name}-${width}-${scheme}.png`);
  console.log(`${file}${problems.length ? ': ' + problems.join('; ') : ''}`);
}

fs.rmSync(path.join(outDir, 'READY'), { force: true });
const chromium = await chromiumShooter();
try {
  // The views the reviewers need first (360 px light, 1280 px dark), then the rest.
  const order = [[360, 'light'], [1280, 'dark'], [360, 'dark'], [1280, 'light']];
  for (const [width, scheme] of order) {
    for (const code of languages) {
      const folder = path.join(outDir, code);
      fs.mkdirSync(folder, { recursive: true });
      await chromium.shoot(code, width, scheme, folder);
    }
  }
} finally {
  await chromium.browser.close();
}
for (const scheme of firefoxLanguages.length ? ['light', 'dark'] : []) {
  const firefox = await firefoxShooter(scheme);
  try {
    for (const code of firefoxLanguages) {
      const folder = path.join(outDir, code, 'firefox');
      fs.mkdirSync(folder, { recursive: true });
      for (const width of [360, 1280]) await firefox.shoot(code, width, scheme, folder);
    }
  } finally {
    await firefox.browser.close();
  }
}
fs.writeFileSync(path.join(outDir, 'READY'), `${new Date().toISOString()}: ${languages.join(' ')}\n`);
fs.rmSync(scratch, { recursive: true, force: true });
console.log(`screenshots of ${languages.join(' ')} in ${outDir}`);
