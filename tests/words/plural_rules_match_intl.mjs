// Holds C++'s plural categories (src/words/plural_rules.cc) to Intl.PluralRules,
// which chooses the forms on the page: reads print_plural_categories' lines
// ("CODE N CATEGORY") and fails naming each number where the two differ.
//
//   node tests/words/plural_rules_match_intl.mjs PRINT_PLURAL_CATEGORIES
import { execFileSync } from 'node:child_process';

const program = process.argv[2];
if (!program) {
  console.error('usage: node plural_rules_match_intl.mjs PRINT_PLURAL_CATEGORIES');
  process.exit(2);
}
const lines = execFileSync(program, { encoding: 'utf8' }).trim().split('\n');
const rules = new Map();
const differ = [];
const languages = new Set();
for (const line of lines) {
  const [code, n, category] = line.split(' ');
  languages.add(code);
  if (!rules.has(code)) rules.set(code, new Intl.PluralRules(code));
  const expected = rules.get(code).select(Number(n));
  if (expected !== category) differ.push(`${code} ${n}: C++ says ${category}, Intl ${expected}`);
}
for (const line of differ) console.error(line);
console.log(`${lines.length} numbers in ${languages.size} languages (${[...languages].join(' ')}), ` +
  `${differ.length} differ; Node ${process.version}, ICU ${process.versions.icu}`);
process.exit(differ.length === 0 && languages.size > 0 ? 0 : 1);
