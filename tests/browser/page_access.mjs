// The page for every person, in Chromium: axe-core's rules for WCAG 2.0,
// 2.1 and 2.2 levels A and AA at 1280 and 360 px, light and dark, before
// Convert, with three mistakes in the form (its error summary), after a
// full dump, while that result is being updated for a new sport, after a
// picture that is not a dump and after a dump cut by one byte (the rescue
// it is offered); in each language of kPageLanguages at 360 px, light and
// dark, the form, the mistakes, the sample's result with its chart open
// and the cut dump's rescue; and
// what axe does not judge: every target with its label at least 24 x 24 px
// at 360 px, the focus ring's contrast against every background it stands
// on (from the computed styles), a refused field marked, described and
// focused, where focus is when Convert ends, and the way by keyboard alone
// (Tab, Enter, Space and the year's digits) from the file input to a
// download. Saves a screenshot of each view and prints what it measured.
//
//   node tests/browser/page_access.mjs PAGE NATIVE_BUILD OUT_DIR
//
// As page_test.mjs; axe-core comes from npm ci and is put into the page
// under test through the driver, never into the page's build.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchChromium } from './chromium.mjs';
import { chartIsDrawn, fillAndConvert, holdWorkerAnswers, kPageLanguages, moduleTables, pageIsSettled, pageTestArguments,
         pageTestKit } from './page_checks.mjs';

const { pagePath, nativeBuild, outDir, sourceDir, scratch, fileUrl } =
  pageTestArguments('page_access.mjs', 'page-access');
const { tally, check, run, program, nativeConversion } = pageTestKit(nativeBuild, scratch);
// The chart's format as the module names it.
const chartLabel = (await moduleTables(pagePath)).formats.find((format) => format.name === 'svg').label;
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const kAxeTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
const kWidths = [1280, 360];
const kSchemes = ['light', 'dark'];
const kMinTarget = 24;
const kMinRingContrast = 3;

// --- The inputs ------------------------------------------------------------

// A small PNG of noise (deterministic): a file a person may well choose by
// mistake, and no dump.
function makePicture(file) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const side = 64;
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const pixels = Buffer.alloc(side * (1 + side * 3));
  let seed = 12345;
  for (let at = 0; at < pixels.length; ++at) {
    seed = (seed * 1103515245 + 12345) >>> 0;
    pixels[at] = at % (1 + side * 3) === 0 ? 0 : seed >>> 24;
  }
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(pixels)), chunk('IEND', Buffer.alloc(0)),
  ]));
}

const samplePath = path.join(sourceDir, 'sample/sample.dmp');
const fullDump = path.join(scratch, 'full.bin');
const made = run(program('make_sample_dump'), [fullDump, '255', '44', '60'], scratch);
check(made.status === 0, 'make_sample_dump: ' + made.stderr);
const picture = path.join(scratch, 'picture.png');
makePicture(picture);
// The full dump cut by one byte: it counts none of the 255 it holds whole.
const cutByOne = path.join(scratch, 'cut-by-one.bin');
fs.writeFileSync(cutByOne, fs.readFileSync(fullDump).subarray(0, -1));
const noRecords = path.join(scratch, 'no-records.bin');
fs.writeFileSync(noRecords, Buffer.alloc(5));

// --- Driving the page ------------------------------------------------------

async function openPage(browser, width, scheme, language = 'en') {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width, height: 800 },
                                             colorScheme: scheme, timezoneId: 'Europe/Berlin' });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.addInitScript(holdWorkerAnswers);
  if (language === 'en') {
    await page.goto(fileUrl);
    await page.getByRole('button', { name: 'Convert', exact: true }).and(page.locator(':enabled')).waitFor();
  } else {
    await page.goto(`${fileUrl}?lang=${language}`);
    await page.waitForFunction(() => !document.getElementById('convert').disabled);
  }
  return { context, page, errors };
}

const resultIsReady = () => !document.getElementById('result').hasAttribute('aria-busy');

// Fills the form by its labels and presses Convert (`files` null: none
// chosen); resolves once the result is built and focus has moved.
async function convert(page, files, values = {}) {
  await page.getByLabel('Dump or exercise files').setInputFiles(files || []);
  await page.getByLabel('Year of the first exercise').fill(String(values.year ?? 2005));
  // On a phone the resting heart rate is folded into a line until Change is pressed.
  const change = page.getByRole('button', { name: 'Change the resting heart rate, time zone and sport' });
  if (await change.isVisible()) await change.click();
  await page.getByLabel('Resting heart rate').fill(String(values.rest ?? 0));
  await page.getByRole('button', { name: 'Convert', exact: true }).click();
  await page.waitForFunction(resultIsReady);
}

// The same in another language, where no English label finds a field:
// the fields by their ids.
async function convertByIds(page, files, values = {}) {
  await page.setInputFiles('#files', files || []);
  await page.evaluate(fillAndConvert, { year: values.year ?? 2005, rest: values.rest ?? 0 });
  await page.waitForFunction(pageIsSettled);
}

// Lets the rows off the screen be laid out (content-visibility), for axe,
// measuring and whole-page screenshots; the returned function undoes it.
async function layOutEveryRow(page) {
  const style = await page.addStyleTag({
    content: '#exercises tbody tr { content-visibility: visible !important; }',
  });
  return () => style.evaluate((element) => element.remove());
}

async function screenshot(page, name, wholePage) {
  const undo = wholePage ? await layOutEveryRow(page) : null;
  const file = path.join(outDir, name);
  await page.screenshot({ path: file, fullPage: wholePage });
  if (undo) await undo();
  console.log(`screenshot: ${file}`);
}

// axe-core's violations of kAxeTags in the page as it is now, one line
// each, and the rules it could not decide for some elements.
async function axeFindings(page) {
  // Evaluated by the driver, as a test's own script: the page's policy
  // stays as it is and the page's build never holds axe.
  if (!(await page.evaluate(() => Boolean(window.axe)))) await page.evaluate(axeSource);
  // Rows not laid out have no boxes whose colours axe could judge.
  const undo = await layOutEveryRow(page);
  const findings = await page.evaluate(async (tags) => {
    const results = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return {
      violations: results.violations.map((rule) => `${rule.id} (${rule.impact}): ${rule.help}: ` +
          rule.nodes.slice(0, 3).map((node) => node.target.join(' ')).join(', ') +
          (rule.nodes.length > 3 ? ` and ${rule.nodes.length - 3} more` : '')),
      incomplete: results.incomplete.map((rule) => `${rule.id} (${rule.nodes.length})`),
      passes: results.passes.length,
    };
  }, kAxeTags);
  await undo();
  return findings;
}

// --- Checks in the page (each runs there, by page.evaluate) ----------------

// Every visible control and link smaller than min x min px, with the label
// that holds it counted as its target: "what: W x H"; and how many there are.
function smallTargets(min) {
  const selector = 'a[href], button, input, select, textarea, summary, [tabindex]:not([tabindex="-1"])';
  const small = [];
  let count = 0;
  for (const element of document.querySelectorAll(selector)) {
    if (element.getClientRects().length === 0 || getComputedStyle(element).visibility === 'hidden') continue;
    count += 1;
    const target = element.closest('label') || element;
    const box = target.getBoundingClientRect();
    if (box.width < min || box.height < min) {
      const name = element.id || element.textContent.trim() || element.getAttribute('aria-label') || '';
      small.push(`${element.tagName.toLowerCase()} "${name}": ${box.width.toFixed(1)} x ${box.height.toFixed(1)}`);
    }
  }
  return { count, small };
}

// The focused element's ring: its outline and, at eight points along the
// ring's middle line, the contrast of its colour against the background
// painted there (the backgrounds of the element under the point and its
// ancestors, blended): {what, ring, lowest, against, points}.
function focusRing() {
  const parse = (text) => {
    const parts = text.match(/[\d.]+/g).map(Number);
    return { r: parts[0], g: parts[1], b: parts[2], a: parts.length > 3 ? parts[3] : 1 };
  };
  const luminance = ({ r, g, b }) => {
    const linear = (c) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const contrast = (x, y) => {
    const [light, dark] = [luminance(x), luminance(y)].sort((p, q) => q - p);
    return (light + 0.05) / (dark + 0.05);
  };
  const backgroundAt = (element) => {
    const layers = [];
    for (let node = element; node; node = node.parentElement) {
      const colour = parse(getComputedStyle(node).backgroundColor);
      if (colour.a > 0) layers.push(colour);
      if (colour.a === 1) break;
    }
    let base = layers.length && layers[layers.length - 1].a === 1 ? layers.pop() : { r: 255, g: 255, b: 255, a: 1 };
    for (const layer of layers.reverse()) {
      base = { r: layer.r * layer.a + base.r * (1 - layer.a), g: layer.g * layer.a + base.g * (1 - layer.a),
               b: layer.b * layer.a + base.b * (1 - layer.a), a: 1 };
    }
    return base;
  };
  const focused = document.activeElement;
  const style = getComputedStyle(focused);
  const what = `${focused.tagName.toLowerCase()}${focused.id ? '#' + focused.id : ''} "` +
               `${(focused.textContent || '').trim().slice(0, 24)}"`;
  const width = parseFloat(style.outlineWidth);
  if (style.outlineStyle === 'none' || !(width >= 2)) {
    return { what, ring: `${style.outlineStyle} ${style.outlineWidth}`, lowest: 0, against: 'no ring', points: 0 };
  }
  const ring = parse(style.outlineColor);
  const box = focused.getBoundingClientRect();
  const out = parseFloat(style.outlineOffset) + width / 2;
  const xs = [box.left - out, (box.left + box.right) / 2, box.right + out];
  const ys = [box.top - out, (box.top + box.bottom) / 2, box.bottom + out];
  let lowest = Infinity;
  let against = '';
  let points = 0;
  for (const [i, x] of xs.entries()) {
    for (const [j, y] of ys.entries()) {
      if (i === 1 && j === 1) continue;
      if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) continue;
      const under = document.elementsFromPoint(x, y).find((e) => e !== focused && !focused.contains(e));
      if (!under) continue;
      points += 1;
      const background = backgroundAt(under);
      const ratio = contrast(ring, background);
      if (ratio < lowest) {
        lowest = ratio;
        against = `rgb(${background.r}, ${background.g}, ${background.b}) of ${under.tagName.toLowerCase()}` +
                  `${under.id ? '#' + under.id : ''}${under.className ? '.' + under.className : ''}`;
      }
    }
  }
  return { what, ring: style.outlineColor, lowest, against, points };
}

function describeFocus() {
  const focused = document.activeElement;
  return { id: focused.id, tag: focused.tagName.toLowerCase(), text: (focused.textContent || '').trim(),
           label: focused.labels && focused.labels[0] ? focused.labels[0].textContent.trim() : '',
           file: focused.closest('tr.exercise')?.querySelector('.file-name')?.textContent ?? '' };
}

// --- The checks --------------------------------------------------------------

// Presses Tab until `wanted(focus)` holds (at most `limit` times): the
// number of presses, or -1.
async function tabTo(page, wanted, limit = 40) {
  for (let presses = 1; presses <= limit; ++presses) {
    await page.keyboard.press('Tab');
    if (wanted(await page.evaluate(describeFocus))) return presses;
  }
  return -1;
}

// Tabs through the whole page from its start (at least `atLeast` stops),
// the ring of every stop measured: the lowest contrast, and where.
async function walkTheRings(page, label, atLeast) {
  // Tab starts from the body, not from where focus was last.
  await page.evaluate(() => {
    document.body.tabIndex = -1;
    document.body.focus();
    document.body.removeAttribute('tabindex');
  });
  const stops = [];
  for (let presses = 0; presses < 200; ++presses) {
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(describeFocus);
    if (focus.tag === 'body' || (stops.length > 0 && focus.id && focus.id === stops[0].id)) break;
    stops.push({ id: focus.id, ...(await page.evaluate(focusRing)) });
  }
  const weak = stops.filter((stop) => stop.lowest < kMinRingContrast);
  for (const stop of weak) {
    check(false, `${label}: the ring of ${stop.what} (${stop.ring}) has ${stop.lowest.toFixed(2)}:1 against ${stop.against}`);
  }
  const lowest = stops.reduce((low, stop) => (stop.lowest < low.lowest ? stop : low), { lowest: Infinity });
  console.log(`${label}: focus ring at ${stops.length} stops (${stops.reduce((n, s) => n + s.points, 0)} points): ` +
              `${lowest.ring}, lowest ${lowest.lowest.toFixed(2)}:1 against ${lowest.against} (${lowest.what})`);
  check(stops.length >= atLeast, `${label}: Tab reaches ${stops.length} stops, not ${atLeast}`);
}

async function checkTargets(page, label) {
  const undo = await layOutEveryRow(page);
  const { count, small } = await page.evaluate(smallTargets, kMinTarget);
  await undo();
  check(small.length === 0, `${label}: targets under ${kMinTarget} x ${kMinTarget} px: ${small.slice(0, 8).join('; ')}` +
                            (small.length > 8 ? ` and ${small.length - 8} more` : ''));
  console.log(`${label}: ${count} targets, ${small.length} under ${kMinTarget} x ${kMinTarget} px`);
}

// axe in every view of `states` (each a function that brings the page of
// one scheme to it, with its name), with the targets checked at 360 px and
// a screenshot of each view.
// In English at kWidths every view; in each of kPageLanguages at 360 px,
// the views marked `inLanguages` (`go` fills the form and presses Convert
// as the language allows).
async function axeInEveryView(browser) {
  const states = [
    { name: 'before', wholePage: true, inLanguages: true, reach: async () => {} },
    // Three mistakes: the summary, and a message by each field.
    { name: 'mistakes', wholePage: true, inLanguages: true,
      reach: (page, go) => go(page, null, { year: 'x', rest: '300' }) },
    // The sample's result, the first exercise's chart open under its row.
    { name: 'sample', wholePage: true, inLanguages: true, reach: async (page, go) => {
      await go(page, samplePath, { year: 2005, rest: 52 });
      await page.waitForFunction(chartIsDrawn);
    } },
    { name: 'full-dump', wholePage: false, reach: (page) => convert(page, fullDump, { year: 1999, rest: 61 }) },
    // The sport changed after a result, the worker's answer held: the
    // result marked as being updated, seen where its rows start.
    { name: 'updating', wholePage: false, shownFrom: 'result-title', reach: async (page) => {
      await page.evaluate(() => { window.testHold = { queue: [] }; });
      await page.getByLabel('Sport').selectOption('biking');
      await page.waitForFunction(() => document.getElementById('result').classList.contains('updating'));
    }, leave: async (page) => {
      await page.evaluate(() => window.testRelease());
      await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Updated: '));
    } },
    { name: 'picture', wholePage: true, reach: (page) => convert(page, picture) },
    { name: 'cut-dump', wholePage: true, inLanguages: true,
      reach: (page, go) => go(page, cutByOne, { year: 1999, rest: 61 }) },
  ];
  const runs = [{ language: 'en', widths: kWidths, states, go: convert },
                ...kPageLanguages.map((language) => ({ language, widths: [360], go: convertByIds,
                                                       states: states.filter((state) => state.inLanguages) }))];
  for (const { language, widths, states: views, go } of runs) {
    for (const scheme of kSchemes) {
      await axeInViews(browser, language, scheme, widths, views, go);
    }
  }
}

async function axeInViews(browser, language, scheme, widths, states, go) {
  const inLanguage = language === 'en' ? '' : `${language} `;
  const opened = await openPage(browser, widths[0], scheme, language);
  const { page } = opened;
  for (const state of states) {
    await state.reach(page, go);
    if (state.name === 'picture') {
      console.log(`picture: status: ${await page.locator('#status').textContent()}`);
    }
    for (const width of widths) {
      await page.setViewportSize({ width, height: 800 });
      const label = `${inLanguage}${state.name} ${width} px ${scheme}`;
      const findings = await axeFindings(page);
      check(findings.violations.length === 0, `${label}: axe: ${findings.violations.join(' | ')}`);
      console.log(`${label}: axe: ${findings.violations.length} violations, ${findings.passes} rules passed, ` +
                  `undecided: ${findings.incomplete.join(', ') || 'none'}`);
      if (width === 360 && scheme === 'light') await checkTargets(page, label);
      if (state.shownFrom) await page.evaluate((id) => document.getElementById(id).scrollIntoView(), state.shownFrom);
      await screenshot(page, `access-${inLanguage.replace(' ', '-')}${state.name}-${width}-${scheme}.png`, state.wholePage);
    }
    if (state.leave) await state.leave(page);
  }
  check(opened.errors.length === 0, `${inLanguage}${scheme}: console errors: ${opened.errors.join(' | ')}`);
  await opened.context.close();
}

// The ring of every stop after the sample's Convert (a chosen row among
// them), at both widths and in both schemes.
async function ringsInEveryView(browser) {
  for (const scheme of kSchemes) {
    const opened = await openPage(browser, 1280, scheme);
    // The form's six controls (on a phone four: the settings with a
    // default folded behind Change); then the zip's five, and per row its
    // name and its five links (on a phone only the open row's links), and
    // the open chart's Close.
    await walkTheRings(opened.page, `before Convert 1280 px ${scheme}`, 6);
    await convert(opened.page, samplePath);
    for (const width of kWidths) {
      await opened.page.setViewportSize({ width, height: 800 });
      await walkTheRings(opened.page, `sample ${width} px ${scheme}`,
                         (width === 360 ? 4 : 6) + 5 + 6 + (width === 360 ? 5 : 6 * 5) + 1);
      await screenshot(opened.page, `access-sample-${width}-${scheme}.png`, true);
    }
    await opened.context.close();
  }
}

// Each refusal marks its field, ties the field to the words that say why
// (said once: not in the live status too) and focuses it; a Convert that
// runs clears the marks.
async function checkRefusals(browser) {
  const { context, page } = await openPage(browser, 360, 'light');
  const cases = [
    { files: samplePath, year: '', field: 'year' },
    { files: samplePath, year: '1979', field: 'year' },
    { files: samplePath, year: '2080', field: 'year' },
    { files: samplePath, year: '2005', rest: '251', field: 'rest' },
    { files: null, year: '2005', field: 'files' },
  ];
  const fieldState = () => [...document.querySelectorAll('#files, #year, #rest')].map((field) => {
    const ids = (field.getAttribute('aria-describedby') || '').split(' ').filter(Boolean);
    const error = document.getElementById(field.id + '-error');
    return { id: field.id, invalid: field.getAttribute('aria-invalid'), describedBy: ids,
             said: !error.hidden ? error.textContent : '' };
  });
  for (const refusal of cases) {
    const label = `refused ${refusal.field} (${JSON.stringify(refusal)})`;
    await convert(page, refusal.files, refusal);
    const fields = await page.evaluate(fieldState);
    const status = await page.locator('#status').textContent();
    for (const field of fields) {
      const refused = field.id === refusal.field;
      check(field.invalid === String(refused), `${label}: ${field.id} aria-invalid=${field.invalid}`);
      check(!refused || (field.describedBy.includes(`${field.id}-error`) && field.said.startsWith('Error: ') &&
                         !status.includes(field.said.replace(/^Error: /, ''))),
            `${label}: ${field.id} is described by "${field.said}" (${field.describedBy.join(' ')}); status "${status}"`);
    }
    const focus = await page.evaluate(describeFocus);
    check(focus.id === refusal.field, `${label}: focus on #${focus.id}, not #${refusal.field}`);
    if (refusal.field === 'year' && refusal.year === '') {
      console.log(`refused year: "${fields[1].said}", described by ${fields[1].describedBy.join(' ')}, focus on #${focus.id}`);
      await screenshot(page, 'access-refused-year-360-light.png', false);
    }
  }
  await convert(page, samplePath);
  const cleared = await page.evaluate(fieldState);
  check(cleared.every((field) => field.invalid === 'false' && field.said === ''),
        `a Convert that runs clears the marks: ${JSON.stringify(cleared)}`);
  check(await page.getByPlaceholder(/./).count() === 0, 'no field has a placeholder');
  await context.close();
}

// Where focus is when Convert ends, and the status never inside a busy
// region while it changes.
async function checkFocusAfterConvert(browser) {
  const { context, page } = await openPage(browser, 1280, 'light');
  const watchStatus = () => {
    window.testStatusChanges = [];
    const status = document.getElementById('status');
    new MutationObserver(() => window.testStatusChanges.push({
      text: status.textContent, busy: status.closest('[aria-busy=true]') !== null,
    })).observe(status, { childList: true, characterData: true, subtree: true });
  };
  await page.evaluate(watchStatus);
  // A file that is no dump: its verdict, which stands before what was converted anyway.
  for (const [file, wanted] of [[samplePath, 'result-title'], [picture, 'verdict-title'],
                                [cutByOne, 'rescue-title'], [noRecords, 'status']]) {
    await convert(page, file);
    const focus = await page.evaluate(describeFocus);
    check(focus.id === wanted, `${path.basename(file)}: focus after Convert on #${focus.id} "${focus.text.slice(0, 40)}", not #${wanted}`);
    console.log(`${path.basename(file)}: focus after Convert: #${focus.id} "${focus.text.slice(0, 60)}"`);
  }
  const changes = await page.evaluate(() => window.testStatusChanges);
  check(changes.length >= 6 && changes.every((change) => !change.busy),
        `the status changes outside any busy region: ${JSON.stringify(changes)}`);
  check(await page.locator('#status').getAttribute('role') === 'status', 'the status is a live region');
  await context.close();
}

// From the page's start to downloads, by Tab, Enter, Space and the year's
// digits, on a phone: the file chosen in the dialog Space opens, the
// Convert, another row's chart (said in a live region, its row marked),
// SVG ticked, the zip and a row's own file.
async function checkKeyboardPath(browser) {
  const { context, page } = await openPage(browser, 360, 'light');
  const steps = [];
  const reach = async (what, wanted) => {
    const presses = await tabTo(page, wanted);
    check(presses > 0, `keyboard: Tab reaches ${what}`);
    steps.push(`${presses} Tab to ${what}`);
    return presses > 0;
  };
  const native = nativeConversion('keyboard', 'sample.dmp', fs.readFileSync(samplePath), 2005, 0);
  try {
    if (!await reach('the file input', (focus) => focus.id === 'files')) return;
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.keyboard.press('Space')]);
    await chooser.setFiles(samplePath);
    steps.push('Space, the sample chosen in the dialog');
    if (!await reach('the year', (focus) => focus.id === 'year')) return;
    await page.keyboard.type('2005');
    steps.push('2005 typed');
    if (!await reach('Convert', (focus) => focus.id === 'convert')) return;
    await page.keyboard.press('Enter');
    await page.waitForFunction(resultIsReady);
    const afterConvert = await page.evaluate(focusRing);
    check(afterConvert.what.startsWith('h2#result-title') && afterConvert.lowest >= kMinRingContrast,
          `keyboard: after Convert focus is on the result's heading with its ring: ${JSON.stringify(afterConvert)}`);
    steps.push(`Enter: focus on ${afterConvert.what}, ring ${afterConvert.lowest.toFixed(2)}:1`);

    const second = native.exercises[1];
    if (!await reach(`the name of ${second}`, (focus) => focus.file === second && focus.tag === 'button')) return;
    const secondWords = await page.evaluate(() => document.activeElement.textContent);
    await page.keyboard.press('Enter');
    await page.waitForFunction((words) => document.getElementById('chart-image').alt.startsWith(words + ':') &&
                                          document.getElementById('chart-news').textContent !== '', secondWords);
    const news = await page.locator('#chart-news').textContent();
    const marked = await page.locator('#exercises tbody tr[aria-current=true] .file-name').allTextContents();
    check(news.includes(secondWords) && !news.includes(second), `keyboard: the chart's choice is said: "${news}"`);
    check(marked.join() === second, `keyboard: the chosen row alone is marked (aria-current): ${marked.join()}`);
    const bar = await page.locator('#exercises tbody tr[aria-current=true]').evaluate((row) => getComputedStyle(row).boxShadow);
    check(bar !== 'none', `keyboard: the chosen row has its bar, not only a colour: ${bar}`);
    steps.push(`Enter: "${news}"`);

    await page.evaluate(() => document.getElementById('result-title').focus());
    if (!await reach(`the ${chartLabel} box`, (focus) => focus.label === chartLabel)) return;
    await page.keyboard.press('Space');
    check(await page.getByLabel(chartLabel, { exact: true }).isChecked(), `keyboard: Space ticks ${chartLabel}`);
    steps.push(`Space: ${chartLabel} ticked`);
    if (!await reach('Download all (.zip)', (focus) => focus.text === 'Download all (.zip)')) return;
    const [zip] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    const zipPath = path.join(scratch, 'keyboard', zip.suggestedFilename());
    await zip.saveAs(zipPath);
    const listed = run('unzip', ['-Z1', zipPath], scratch).stdout.toString().split('\n').filter(Boolean);
    check(native.exercises.every((name) => listed.includes(name) && listed.includes(name.replace(/\.hrm$/, '.svg'))),
          `keyboard: the zip holds every exercise file and its chart: ${listed.join(' ')}`);
    steps.push(`Enter: ${zip.suggestedFilename()} of ${listed.length} files`);

    // On a phone a row's links show once it is opened by its name.
    const first = native.exercises[0];
    if (!await reach(`the name of ${first}`, (focus) => focus.file === first && focus.tag === 'button')) return;
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.activeElement === document.getElementById('chart'));
    steps.push(`Enter: ${first} opened`);
    await page.evaluate(() => document.getElementById('result-title').focus());
    if (!await reach(`the HRM link of ${first}`, (focus) => focus.tag === 'a' && focus.text === 'HRM')) return;
    const [file] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    const saved = path.join(scratch, 'keyboard', 'single-' + file.suggestedFilename());
    await file.saveAs(saved);
    check(file.suggestedFilename() === first &&
          fs.readFileSync(saved).equals(fs.readFileSync(path.join(native.dir, first))),
          `keyboard: Enter on the first HRM link gives the programs' ${first}: ${file.suggestedFilename()}`);
    steps.push(`Enter: ${file.suggestedFilename()}`);
  } finally {
    console.log(`keyboard path: ${steps.join('; ')}`);
    await context.close();
  }
}

const browser = await launchChromium();
try {
  await axeInEveryView(browser);
  await ringsInEveryView(browser);
  await checkRefusals(browser);
  await checkFocusAfterConvert(browser);
  await checkKeyboardPath(browser);
} finally {
  await browser.close();
}
if (tally.failures > 0) {
  console.error(`${tally.failures} checks failed`);
  process.exit(1);
}
console.log('page access test passed');
