'use strict';
// Debian's chromium, headless, driven by puppeteer-core over the built page.
// Exits 77 (a skip) when there is no chromium to drive.
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const Chromium = process.env.VORLUME_CHROMIUM || '/usr/bin/chromium';
const PictureWidth = 276;
const PictureHeight = 185;

function requireChromium() {
  if (!fs.existsSync(Chromium)) {
    console.log(`SKIP: ${Chromium} is not installed`);
    process.exit(77);
  }
}

// The built page; skipped only where emscripten could not have built it.
function requirePage() {
  const pageDir = process.env.VORLUME_WEB_DIR;
  if (!pageDir) throw new Error('VORLUME_WEB_DIR names the built page');
  if (!fs.existsSync(path.join(pageDir, 'vorlume-core.js')) && !fs.existsSync('/usr/bin/emcmake')) {
    console.log('SKIP: emscripten is not installed, so the page is not built');
    process.exit(77);
  }
  return pageDir;
}

async function launch() {
  requireChromium();
  requirePage();
  const puppeteer = require('puppeteer-core');
  return puppeteer.launch({
    executablePath: Chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--force-device-scale-factor=1'],
  });
}

// The page opened from disk, as a user opening index.html does; resolves
// once its program runs. Errors in the page fail the test.
async function openPage(browser, query = '') {
  const pageDir = requirePage();
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  const url = pathToFileURL(path.join(pageDir, 'index.html')).href + query;
  await page.goto(url);
  await page.evaluate(() => window.vorlume.ready);
  return page;
}

// Before anything else a test file does: a skip where nothing can be run.
function requireBrowserAndPage() {
  requireChromium();
  requirePage();
}

module.exports = { launch, openPage, requireBrowserAndPage, PictureWidth, PictureHeight };
