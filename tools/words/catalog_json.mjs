// A catalog file's JSON read by hand, for the two word tools: JSON.parse
// keeps the last of two equal keys without a word and gives no positions,
// and take_cldr.mjs must replace one section's text and keep every other
// byte. parseCatalogText(text) gives {value, sections, duplicates}:
// sections maps each top-level key to the [start, end) of its value in the
// text, duplicates lists "a.b" paths of keys given twice. Throws an Error
// naming the line on text that is not JSON.

const kString = /"(?:[^"\\\u0000-\u001f]|\\["\\/bfnrt]|\\u[0-9a-fA-F]{4})*"/y;
const kLiteral = /(?:true|false|null|-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?)/y;
const kDeepest = 64; // a catalog is three deep; this keeps the stack small

export function parseCatalogText(text) {
  let at = 0;
  const sections = new Map();
  const duplicates = [];

  const lineOf = (offset) => text.slice(0, offset).split('\n').length;
  const fail = (what) => {
    throw new Error(`not valid JSON at line ${lineOf(at)}: ${what}`);
  };
  const skipSpace = () => {
    while (at < text.length && ' \t\n\r'.includes(text[at])) at++;
  };
  const expect = (char) => {
    skipSpace();
    if (text[at] !== char) fail(`expected '${char}'`);
    at++;
  };
  const readString = () => {
    skipSpace();
    kString.lastIndex = at;
    const match = kString.exec(text);
    if (!match) fail('expected a string');
    at += match[0].length;
    return JSON.parse(match[0]);
  };
  const readValue = (path) => {
    if (path.length > kDeepest) fail('nested too deeply');
    skipSpace();
    const char = text[at];
    if (char === '{') {
      at++;
      const object = {};
      skipSpace();
      if (text[at] === '}') { at++; return object; }
      for (;;) {
        const key = readString();
        expect(':');
        skipSpace();
        const start = at;
        const keyPath = path.concat(key);
        const value = readValue(keyPath);
        if (Object.hasOwn(object, key)) duplicates.push(keyPath.join('.'));
        object[key] = value;
        if (path.length === 0) sections.set(key, [start, at]);
        skipSpace();
        if (text[at] === ',') { at++; continue; }
        if (text[at] === '}') { at++; return object; }
        fail("expected ',' or '}'");
      }
    }
    if (char === '[') {
      at++;
      const array = [];
      skipSpace();
      if (text[at] === ']') { at++; return array; }
      for (;;) {
        array.push(readValue(path.concat('[]')));
        skipSpace();
        if (text[at] === ',') { at++; continue; }
        if (text[at] === ']') { at++; return array; }
        fail("expected ',' or ']'");
      }
    }
    if (char === '"') return readString();
    kLiteral.lastIndex = at;
    const literal = kLiteral.exec(text);
    if (!literal) fail('expected a value');
    at += literal[0].length;
    return JSON.parse(literal[0]);
  };

  const value = readValue([]);
  skipSpace();
  if (at !== text.length) fail('text after the end');
  return { value, sections, duplicates };
}
