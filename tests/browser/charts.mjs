// Opens each chart (.svg) in a real browser at a desktop's width and at two
// phones' (360 and 320 px), in the light and the dark colour scheme, as a
// person would look at it, and fails when one does not render as meant: a
// console error, a file the browser cannot parse, a visible text under
// 11 px tall, two visible texts that overlap, a text outside the chart, or
// a text with less than 4.5:1 contrast against the chart's ground (the dark
// scheme's too). Saves a screenshot of each in OUTDIR (DIR-NAME-1280.png,
// DIR-NAME-360.png, DIR-NAME-320.png, and DIR-NAME-WIDTH-dark.png) for
// looking at.
//
//   node tests/browser/charts.mjs OUTDIR FILE_OR_DIR...
//
// A directory stands for the .svg files anywhere below it. A directory
// holding a folder per language (make_week_charts OUTDIR --every-language)
// must hold one for every language of kLanguages, and each chart in such a
// folder carries its code as the root's xml:lang. Exit status 0 when every
// chart passed, 1 otherwise, 2 for a usage error.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchChromium } from './chromium.mjs';

// The languages whose charts are checked: one per catalog (the listed ones
// and the pseudo-language), by its file's name.
const kCatalogs = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../src/words/catalogs');
const kLanguages = fs.readdirSync(kCatalogs).filter((f) => f.endsWith('.json'))
  .map((f) => f.slice(0, -'.json'.length)).sort();

const kPseudoLanguage = 'qps';

// The languages missing from a directory that holds a folder per language.
function missingLanguages(dir) {
  const folders = fs.readdirSync(dir, { withFileTypes: true })
    .filter((e) => e.isDirectory()).map((e) => e.name);
  if (!folders.some((f) => kLanguages.includes(f))) return [];
  return kLanguages.filter((code) => !folders.includes(code));
}

// A desktop's window and two phones' screens, which have two pixels per CSS
// px, each in both colour schemes.
const kViews = [];
for (const colorScheme of ['light', 'dark']) {
  kViews.push(
    { width: 1280, height: 800, deviceScaleFactor: 1, colorScheme },
    { width: 360, height: 740, deviceScaleFactor: 2, colorScheme },
    { width: 320, height: 640, deviceScaleFactor: 2, colorScheme },
  );
}
const kMinTextPx = 11;
const kMinTextContrast = 4.5;

function chartFiles(paths) {
  const files = [];
  for (const p of paths) {
    if (fs.statSync(p).isDirectory()) {
      for (const entry of fs.readdirSync(p, { recursive: true }).sort()) {
        if (entry.endsWith('.svg')) files.push(path.join(p, entry));
      }
    } else {
      files.push(p);
    }
  }
  return files;
}

// Runs in the page: what the checks need of every text the chart shows.
function measureChart() {
  const root = document.documentElement;
  if (root.namespaceURI !== 'http://www.w3.org/2000/svg' || root.localName !== 'svg' ||
      document.getElementsByTagName('parsererror').length > 0) {
    return { parsed: false };
  }
  // The drawing: the viewBox fitted into the root's box and centred in it.
  const outer = root.getBoundingClientRect();
  const view = root.viewBox.baseVal;
  const fit = view && view.width > 0 && view.height > 0
    ? Math.min(outer.width / view.width, outer.height / view.height) : 1;
  const width = view && view.width > 0 ? view.width * fit : outer.width;
  const height = view && view.height > 0 ? view.height * fit : outer.height;
  const left = outer.left + (outer.width - width) / 2;
  const top = outer.top + (outer.height - height) / 2;
  const box = { left, top, right: left + width, bottom: top + height };
  // The chart's ground: its first full-size rectangle's fill.
  const ground = root.querySelector('rect.bg');
  const groundFill = ground ? getComputedStyle(ground).fill : 'rgb(255, 255, 255)';
  const texts = [];
  for (const text of root.querySelectorAll('text')) {
    const style = getComputedStyle(text);
    const rect = text.getBoundingClientRect();
    if (style.display === 'none' || style.visibility === 'hidden' || rect.width === 0) continue;
    const matrix = text.getScreenCTM();
    const scale = Math.hypot(matrix.a, matrix.b);
    texts.push({
      content: text.textContent,
      px: parseFloat(style.fontSize) * scale,
      fill: style.fill,
      left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom,
    });
  }
  return {
    parsed: true,
    lang: root.getAttributeNS('http://www.w3.org/XML/1998/namespace', 'lang'),
    chart: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
    groundFill,
    texts,
  };
}

// The WCAG contrast ratio of two computed colours "rgb(r, g, b)".
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, b] = (colour.match(/[\d.]+/g) || ['0', '0', '0']).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

// The problems of one chart at one width, as lines.
function problemsOf(measured) {
  if (!measured.parsed) return ['the browser could not parse it'];
  const problems = [];
  const { chart, texts } = measured;
  if (chart.right - chart.left < 1) problems.push('it renders nothing');
  // Half a pixel of slack for the rounding of glyph boxes.
  const slack = 0.5;
  for (const t of texts) {
    if (t.px < kMinTextPx) {
      problems.push(`"${t.content}" is ${t.px.toFixed(1)} px tall, under ${kMinTextPx} px`);
    }
    const ratio = contrast(t.fill, measured.groundFill);
    if (ratio < kMinTextContrast) {
      problems.push(`"${t.content}" (${t.fill} on ${measured.groundFill}) has contrast ` +
                    `${ratio.toFixed(2)}:1, under ${kMinTextContrast}:1`);
    }
    if (t.left < chart.left - slack || t.right > chart.right + slack ||
        t.top < chart.top - slack || t.bottom > chart.bottom + slack) {
      problems.push(`"${t.content}" reaches outside the chart`);
    }
  }
  for (let i = 0; i < texts.length; ++i) {
    for (let j = i + 1; j < texts.length; ++j) {
      const a = texts[i];
      const b = texts[j];
      if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > slack &&
          Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > slack) {
        problems.push(`"${a.content}" overlaps "${b.content}"`);
      }
    }
  }
  return problems;
}

async function main() {
  const [outDir, ...inputs] = process.argv.slice(2);
  if (!outDir || inputs.length === 0) {
    process.stderr.write('usage: node tests/browser/charts.mjs OUTDIR FILE_OR_DIR...\n');
    return 2;
  }
  const files = chartFiles(inputs);
  if (files.length === 0) {
    process.stderr.write('charts.mjs: no .svg files found\n');
    return 1;
  }
  let missing = 0;
  for (const input of inputs.filter((p) => fs.statSync(p).isDirectory())) {
    for (const code of missingLanguages(input)) {
      process.stderr.write(`charts.mjs: ${input} has no charts in ${code}\n`);
      ++missing;
    }
  }
  fs.mkdirSync(outDir, { recursive: true });
  const browser = await launchChromium();
  let failed = 0;
  try {
    for (const view of kViews) {
      const width = view.width;
      const page = await browser.newPage({
        viewport: { width, height: view.height },
        deviceScaleFactor: view.deviceScaleFactor,
        colorScheme: view.colorScheme,
      });
      const scheme = view.colorScheme === 'dark' ? '-dark' : '';
      const where = `${width} px${view.colorScheme === 'dark' ? ', dark' : ''}`;
      const errors = [];
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(`console error: ${message.text()}`);
      });
      page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
      for (const file of files) {
        errors.length = 0;
        await page.goto(pathToFileURL(path.resolve(file)).href);
        const measured = await page.evaluate(measureChart);
        const name = path.basename(file, '.svg');
        const shot =
          path.join(outDir, `${path.basename(path.dirname(file))}-${name}-${width}${scheme}.png`);
        // The chart alone: a standalone chart stands in the middle of the window.
        const clip = measured.parsed && measured.chart.right > measured.chart.left
          ? { x: measured.chart.left, y: measured.chart.top,
              width: measured.chart.right - measured.chart.left,
              height: measured.chart.bottom - measured.chart.top }
          : undefined;
        await page.screenshot({ path: shot, clip });
        const language = path.basename(path.dirname(file));
        // The pseudo-language makes every phrase 40 % longer, past any real
        // catalog's words: what does not fit in it is told, not failed (its
        // page test holds its words to their catalog).
        const fitProblems = problemsOf(measured);
        const stretched = language === kPseudoLanguage;
        const problems = [...errors, ...(stretched ? [] : fitProblems)];
        if (stretched) {
          for (const problem of fitProblems) process.stdout.write(`${file} at ${where}, 40 % longer: ${problem}\n`);
        }
        if (kLanguages.includes(language) && measured.parsed && measured.lang !== language) {
          problems.push(`its xml:lang is "${measured.lang}", not its folder's "${language}"`);
        }
        const smallest = measured.parsed && measured.texts.length > 0
          ? Math.min(...measured.texts.map((t) => t.px)).toFixed(1) : '-';
        const shown = measured.parsed ? measured.texts.length : 0;
        process.stdout.write(`${file} at ${where}: ${shown} texts, the smallest ${smallest} px; ${shot}\n`);
        for (const problem of problems) process.stderr.write(`charts.mjs: ${file} at ${where}: ${problem}\n`);
        if (problems.length > 0) ++failed;
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
  if (failed > 0) process.stderr.write(`charts.mjs: ${failed} of ${files.length * kViews.length} views failed\n`);
  return failed > 0 || missing > 0 ? 1 : 0;
}

process.exitCode = await main();
