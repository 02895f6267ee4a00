// The browsers the tests drive: Debian's Chromium through playwright-core
// (the same launch as the kit's harness) and Debian's Firefox ESR over
// WebDriver BiDi through puppeteer-core. Each opens pages and evaluates
// scripts in them alike through `open`.
import fs from 'node:fs';
import puppeteer from 'puppeteer-core';
import { launch } from './harness.mjs';

export function firefoxPath() {
  for (const candidate of [process.env.FIREFOX_PATH, '/usr/bin/firefox-esr', '/usr/bin/firefox']) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  throw new Error('Firefox is not installed (scripts/install-deps.sh installs firefox-esr)');
}

// {name, close(), open(url, {width, height}) -> {evaluate(fn, arg), close()}}
export async function launchBrowser(name) {
  if (name === 'chromium') {
    const browser = await launch();
    return {
      name,
      close: () => browser.close(),
      async open(url, { width = 1000, height = 700 } = {}) {
        const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
        const page = await context.newPage();
        await page.goto(url);
        return { page, evaluate: (fn, arg) => page.evaluate(fn, arg), close: () => context.close() };
      },
    };
  }
  if (name === 'firefox') {
    const browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: firefoxPath(), headless: true,
    });
    return {
      name,
      close: () => browser.close(),
      async open(url, { width = 1000, height = 700 } = {}) {
        const page = await browser.newPage();
        await page.setViewport({ width, height });
        await page.goto(url);
        return { page, evaluate: (fn, arg) => page.evaluate(fn, arg), close: () => page.close() };
      },
    };
  }
  throw new Error('no such browser: ' + name);
}
