// A catalog file's JSON read by hand, for the two word tools: JSON.parse
// keeps the last of two equal keys without a word and gives no positions,
// and take_cldr.mjs must replace one section's text and keep every other
// byte. parseCatalogText(text) gives {value, sections, duplicates}:
// sections maps each top-level key to the [start, end) of its value in the
// text, duplicates lists "a.b" paths of keys given twice. Throws an Error
// naming the line on text that is not JSON.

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
    const match = /^"(?:[^"\\\u0000-\u001f]|\\["\\/bfnrt]|\\u[0-9a-fA-F]{4})*"/.exec(text.slice(at, at + 100000));
    if (!match) fail('expected a string');
    at += match[0].length;
    return JSON.parse(match[0]);
  };
  const readValue = (path) => {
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
        array.push(readValue(path));
        skipSpace();
        if (text[at] === ',') { at++; continue; }
        if (text[at] === ']') { at++; return array; }
        fail("expected ',' or ']'");
      }
    }
    if (char === '"') return readString();
    const literal = /^(?:true|false|null|-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?)/.exec(text.slice(at, at + 400));
    if (!literal) fail('expected a value');
    at += literal[0].length;
    return JSON.parse(literal[0]);
  };

  const value = readValue([]);
  skipSpace();
  if (at !== text.length) fail('text after the end');
  return { value, sections, duplicates };
}
