'use strict';
// The page on a phone, held either way, and on a laptop: every control on the
// page, none cut off, targets a finger can hit, and the display at the most
// whole device pixels per image pixel that fit. VORLUME_SCREENSHOTS names a
// folder for a screenshot of each case, to look at.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { requireBrowserAndPage, launch, openPage, PictureWidth, PictureHeight } = require('./browser.js');

requireBrowserAndPage();

const phone = { hasTouch: true, isMobile: true };
const screens = [
  { name: 'phone', viewport: { width: 360, height: 740, deviceScaleFactor: 3, ...phone } },
  { name: 'phone-landscape', viewport: { width: 740, height: 360, deviceScaleFactor: 3, ...phone } },
  { name: 'phone-2.625', viewport: { width: 360, height: 740, deviceScaleFactor: 2.625, ...phone } },
  { name: 'laptop', viewport: { width: 1280, height: 800, deviceScaleFactor: 1 } },
];
// What a finger needs, each way.
const TouchTarget = 44;
const targets = '#panel button, #controls select, #controls button, #controls label.check, #controls label.file';

// The layout as the page shows it, in CSS pixels.
async function layout(page) {
  return page.evaluate((selector) => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
    };
    const canvas = document.getElementById('display');
    return {
      ratio: window.devicePixelRatio,
      pageWidth: document.documentElement.clientWidth,
      scrollWidth: document.documentElement.scrollWidth,
      innerHeight: window.innerHeight,
      coarse: matchMedia('(pointer: coarse)').matches,
      canvas: box(canvas),
      imageSize: [canvas.width, canvas.height],
      area: box(document.getElementById('area')),
      panel: box(document.getElementById('panel')),
      windowBox: box(document.getElementById('window')),
      targets: [...document.querySelectorAll(selector)].map((element) => ({
        name: element.dataset.name || element.id || element.textContent.trim(), ...box(element),
      })),
      everything: [...document.querySelectorAll('#about, #about *, #window *')]
        .filter((element) => element.getClientRects().length > 0 && !element.closest('label.file input'))
        .map((element) => ({ name: element.id || element.tagName, ...box(element) })),
    };
  }, targets);
}

test('the page on a phone and on a laptop', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());

  for (const screen of screens) {
    for (const [zoom, fill] of [[1, false], [2, false], [4, false], [1, true]]) {
      const name = `${screen.name}, ${fill ? 'filling the page' : `zoom ${zoom}`}`;
      await t.test(name, async () => {
        const page = await openPage(browser, `?zoom=${zoom}${fill ? '&fill=1' : ''}`);
        await page.setViewport(screen.viewport);
        await page.evaluate(() => window.dispatchEvent(new Event('resize')));
        if (fill) {
          await page.evaluate(() => document.getElementById('window').scrollIntoView());
        }
        // The picture in the display, so that a screenshot shows any crop.
        await page.waitForSelector('#panel button[data-name="Reset"]');
        await page.evaluate(() => {
          window.painted = new Promise((resolve) => { window.vorlume.onFrame = resolve; });
          document.querySelector('#panel button[data-name="Reset"]').click();
          return window.painted;
        });
        const shown = await layout(page);
        if (process.env.VORLUME_SCREENSHOTS) {
          await page.screenshot({ path: path.join(process.env.VORLUME_SCREENSHOTS,
            `${name.replace(/[^a-z0-9.]+/gi, '-')}.png`) });
        }

        // Nothing reaches past the page's sides, nothing is cut off.
        assert.ok(shown.scrollWidth <= shown.pageWidth, `the page scrolls sideways: ${shown.scrollWidth}`);
        for (const element of shown.everything) {
          assert.ok(element.left >= -0.01 && element.right <= shown.pageWidth + 0.01,
            `${element.name} from ${element.left} to ${element.right} of ${shown.pageWidth}`);
        }
        assert.deepEqual(shown.imageSize, [PictureWidth, PictureHeight]);
        assert.ok(shown.area.width >= shown.canvas.width - 0.01 && shown.area.height >= shown.canvas.height - 0.01,
          'the display is shown whole');

        // Whole device pixels per image pixel, the most that fit.
        const devicePixels = (shown.canvas.width * shown.ratio) / PictureWidth;
        assert.ok(Math.abs(devicePixels - Math.round(devicePixels)) < 0.05, `${devicePixels} device pixels`);
        assert.ok(Math.abs((shown.canvas.height * shown.ratio) / PictureHeight - devicePixels) < 0.05);
        const whole = Math.round(devicePixels);
        const fitsWith = (n) => (PictureWidth * n) / shown.ratio <= shown.pageWidth &&
          (!fill || (PictureHeight * n) / shown.ratio + shown.panel.height + 16 <= shown.innerHeight);
        assert.ok(whole === 1 || fitsWith(whole), `${whole} device pixels do not fit`);
        if (fill) {
          assert.ok(!fitsWith(whole + 1), `${whole + 1} device pixels would fit too`);
          assert.ok(shown.canvas.top >= -0.01 && shown.panel.bottom <= shown.innerHeight + 0.01,
            'the display and its panel are in view');
        } else {
          assert.equal(whole, Math.min(Math.round(zoom * shown.ratio),
            Math.max(1, Math.floor((shown.pageWidth * shown.ratio) / PictureWidth))));
        }
        assert.equal(await page.$eval('#display', (c) => getComputedStyle(c).imageRendering), 'pixelated');

        // Fingers get targets of their size; a mouse the form's own buttons.
        assert.equal(shown.coarse, Boolean(screen.viewport.hasTouch));
        if (shown.coarse) {
          for (const target of shown.targets) {
            assert.ok(target.width >= TouchTarget && target.height >= TouchTarget,
              `${target.name} is ${target.width} x ${target.height}`);
          }
        } else {
          const reset = shown.targets.find((target) => target.name === 'Reset');
          assert.equal(shown.panel.width, 276);
          assert.ok(reset.height < TouchTarget, 'the form\'s own layout');
        }
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }
  }
});
