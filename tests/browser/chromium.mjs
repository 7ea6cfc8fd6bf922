// The browser the page and chart tests drive: Debian's Chromium through
// playwright-core, which downloads no browser of its own. TRELLIN_CHROMIUM
// names another executable. CI runs as root, where Chromium's sandbox
// cannot start.
import { chromium } from 'playwright-core';

export const chromiumPath = process.env.TRELLIN_CHROMIUM || '/usr/bin/chromium';

export function launchChromium() {
  return chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
}
