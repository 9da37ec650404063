'use strict';
// The page as a user meets it: real mouse, touch and keyboard input, and the
// canvas read back. The frames are compared with the native recorder's.
const test = require('node:test');
const assert = require('node:assert/strict');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { requireBrowserAndPage, launch, openPage, PictureWidth, PictureHeight } = require('./browser.js');

requireBrowserAndPage();

const recorder = process.argv[2];

// The recorder's checksums of a script's frames, as numbers.
function recordedCrcs(script) {
  const lines = execFileSync(recorder, ['--checksums', '-'], {
    input: script, encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
  }).trim().split('\n');
  return lines.map((line) => Number.parseInt(line.split(' ')[2], 16));
}

// The canvas as grey bytes, rows top first; throws if a pixel is not grey.
async function canvasGrey(page) {
  const rgba = await page.$eval('#display', (canvas) => Array.from(
    canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data));
  const grey = Buffer.alloc(rgba.length / 4);
  for (let i = 0; i < grey.length; ++i) {
    assert.ok(rgba[4 * i] === rgba[4 * i + 1] && rgba[4 * i] === rgba[4 * i + 2], 'a grey pixel');
    grey[i] = rgba[4 * i];
  }
  return grey;
}

// Keeps the R channel of every frame painted from now on.
async function keepFrames(page) {
  await page.evaluate(() => {
    window.keptFrames = [];
    window.vorlume.onFrame = (rgba, width, height) => {
      const grey = new Array(width * height);
      for (let i = 0; i < grey.length; ++i) grey[i] = rgba[4 * i];
      window.keptFrames.push({ width, height, grey });
    };
  });
}
async function keptFrames(page, count) {
  await page.waitForFunction((n) => window.keptFrames.length >= n, { polling: 50 }, count);
  const frames = await page.evaluate(() => window.keptFrames);
  return frames.map((f) => ({ ...f, crc: zlib.crc32(Buffer.from(f.grey)) }));
}

// Where image pixel (x, y) of the display lies on the page.
async function pagePoint(page, x, y) {
  const box = await page.$eval('#display', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return { left: rect.left, top: rect.top, scale: rect.width / canvas.width };
  });
  // Touch points arrive in whole CSS pixels: a whole one inside the pixel.
  const inside = (low, at) => {
    const centre = low + (at + 0.5) * box.scale;
    const rounded = Math.round(centre);
    return rounded >= low + at * box.scale && rounded < low + (at + 1) * box.scale
      ? rounded : Math.floor(centre);
  };
  return [inside(box.left, x), inside(box.top, y)];
}

function button(name) {
  return `#panel button[data-name="${name}"]`;
}

test('the page as a user meets it', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const picture = recordedCrcs('click Reset\n')[0];

  await t.test('reset clicked with the mouse shows exactly the stored picture', async () => {
    const page = await openPage(browser);
    await page.click(button('Reset'));
    await page.waitForFunction(() => {
      const c = document.getElementById('display');
      return c.getContext('2d').getImageData(0, 0, c.width, c.height).data.some((v, i) => i % 4 === 0 && v > 0);
    }, { polling: 50 });
    const shown = await canvasGrey(page);
    assert.equal(shown.length, PictureWidth * PictureHeight);
    assert.equal(zlib.crc32(shown), picture);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await t.test('the pointer stirs the water, which then settles to exactly the picture', async () => {
    const page = await openPage(browser, '?zoom=2');
    await keepFrames(page);
    await page.click(button('Reset'));
    const [still] = await keptFrames(page, 1);
    assert.equal(still.crc, picture);
    await page.click(button('Water'));
    const [x, y] = [140, 90];
    for (let step = 0; step < 10; ++step) {
      await page.mouse.move(...(await pagePoint(page, x + 3 * step, y)));
    }
    await page.evaluate(() => { window.keptFrames = []; });
    const [stirred] = await keptFrames(page, 1);
    const changedIn = (left, top, right, bottom) => {
      let changed = 0;
      for (let row = top; row < bottom; ++row) {
        for (let column = left; column < right; ++column) {
          const i = row * PictureWidth + column;
          if (stirred.grey[i] !== still.grey[i]) ++changed;
        }
      }
      return changed;
    };
    assert.ok(changedIn(x - 12, y - 12, x + 40, y + 12) > 0, 'ripples under the pointer');
    assert.equal(changedIn(0, 0, 40, 30), 0, 'still water far from it');
    // Once the ripples have died away: the picture exactly.
    await page.evaluate(() => { window.vorlume.onFrame = null; });
    await page.waitForFunction((expected) => {
      const c = document.getElementById('display');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < expected.length; ++i) {
        if (d[4 * i] !== expected[i]) return false;
      }
      return true;
    }, { polling: 200, timeout: 120000 }, still.grey);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // Drops made where the water waits for a scene: the scene's first frames
  // show them, as the recorder's do. (A press stamps a shallow dimple over
  // what a move made there, which shows only later.)
  const dropsShown = (input) => recordedCrcs(`${input}click Water\nframes 3\nclose\n`).slice(0, 3);

  for (const zoom of [1, 2, 3, 4]) {
    await t.test(`mouse positions reach the water in image pixels at zoom ${zoom}`, async () => {
      const page = await openPage(browser, `?zoom=${zoom}`);
      await page.setViewport({ width: 1280, height: 1000 });
      // The page lays the display out anew on the resize, which may come
      // after this; the zoom asked for fits once it has.
      await page.waitForFunction((z) => {
        const c = document.getElementById('display');
        return c.getBoundingClientRect().width === c.width * z;
      }, { polling: 20 }, zoom);
      const [x, y] = [37 * zoom, 25 + 31 * zoom];
      await page.mouse.move(...(await pagePoint(page, x, y)));
      await keepFrames(page);
      // Enter on the focused button, so that the pointer stays where it was.
      await page.focus(button('Water'));
      await page.keyboard.press('Enter');
      const frames = await keptFrames(page, 3);
      assert.deepEqual(frames.slice(0, 3).map((f) => f.crc),
        dropsShown(`move ${x} ${y}\n`));
      await page.close();
    });
  }

  await t.test('a finger stirs the water and does not scroll the page', async () => {
    const page = await openPage(browser, '?zoom=2');
    await page.setViewport({ width: 360, height: 300, hasTouch: true, isMobile: true });
    await page.evaluate(() => window.dispatchEvent(new Event('resize')));
    const [x, y] = [200, 120];
    await page.touchscreen.touchStart(...(await pagePoint(page, x, y)));
    await page.touchscreen.touchMove(...(await pagePoint(page, x - 30, y - 40)));
    await page.touchscreen.touchEnd();
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    await keepFrames(page);
    await page.focus(button('Water'));
    await page.keyboard.press('Space');
    const frames = await keptFrames(page, 3);
    assert.deepEqual(frames.slice(0, 3).map((f) => f.crc),
      dropsShown(`down ${x} ${y}\nmove ${x - 30} ${y - 40}\n`));
    await page.close();
  });

  await t.test('a click during rotate runs the clicked fade inside it', async () => {
    const page = await openPage(browser);
    const rotate = recordedCrcs('click Rotate\n');
    const fade = recordedCrcs('click Fade1\n');
    await keepFrames(page);
    await page.click(button('Rotate'));
    await page.waitForFunction(() => window.keptFrames.length >= 10, { polling: 20 });
    await page.click(button('Fade1'));
    const frames = (await keptFrames(page, rotate.length + fade.length)).map((f) => f.crc);
    // The fade's frames, all of them, in one run, and the rotation's around
    // them: what the recorder shows for a click after as many frames.
    const start = frames.indexOf(fade[0]);
    assert.ok(start >= 10, 'the fade started after the rotation had');
    assert.deepEqual(frames.slice(start, start + fade.length), fade);
    assert.deepEqual(frames, recordedCrcs(`click Rotate\nframes ${start}\nclick Fade1\n`));
    await page.close();
  });

  await t.test('clicks nested past the depth the page takes are refused with a line', async () => {
    const page = await openPage(browser);
    // All queued at once: each runs inside the one before as it starts.
    await page.evaluate(() => {
      const rotate = document.querySelector('#panel button[data-name="Rotate"]');
      for (let i = 0; i < 205; ++i) rotate.click();
    });
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    assert.match(await page.$eval('#message', (m) => m.textContent), /nested 200 deep/);
    // The rotations around go on showing frames, with no error.
    await keepFrames(page);
    await keptFrames(page, 30);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await t.test('the second build is asked for by the address and by the control', async () => {
    const page = await openPage(browser);
    const caption = () => page.$eval(button('PlayWater'), (b) => b.textContent);
    assert.equal(await caption(), 'sailer & bouncer');
    await Promise.all([page.waitForNavigation(), page.select('#build', 'second')]);
    await page.evaluate(() => window.vorlume.ready);
    assert.match(page.url(), /[?&]build=second/);
    assert.equal(await caption(), 'play with water');
    await page.close();
  });

  // The display area stays the picture's size, as the window's design has
  // it: filling the page zooms it, so that the effects' frames are the
  // recorder's.
  await t.test('filling the page zooms the display and keeps its area', async () => {
    const page = await openPage(browser, '?fill=1');
    for (const [width, height] of [[800, 600], [360, 640]]) {
      await page.setViewport({ width, height });
      await page.waitForFunction((w) => {
        const shown = document.getElementById('display').getBoundingClientRect();
        return shown.width <= w && shown.width > w - 276;
      }, { polling: 50 }, width);
      await keepFrames(page);
      await page.click(button('Water'));
      const [frame] = await keptFrames(page, 1);
      assert.deepEqual([frame.width, frame.height], [PictureWidth, PictureHeight]);
      assert.equal(frame.crc, recordedCrcs('click Water\nframes 1\nclose\n')[0]);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // Device pixels per image pixel: whole, the nearest to zoom x ratio, never 0.
  const crispCases = [[1, 1, 1], [1, 4, 4], [1.25, 1, 1], [1.25, 3, 4], [1.5, 1, 2], [1.5, 2, 3],
    [2, 2, 4], [0.75, 1, 1]];
  for (const [ratio, zoom, devicePixels] of crispCases) {
    await t.test(`an image pixel covers ${devicePixels} device pixels at ratio ${ratio}, zoom ${zoom}`,
      async () => {
        const page = await openPage(browser, `?zoom=${zoom}`);
        await page.setViewport({ width: 1400, height: 1000, deviceScaleFactor: ratio });
        await page.evaluate(() => window.dispatchEvent(new Event('resize')));
        const shown = await page.$eval('#display', (canvas) => ({
          width: canvas.getBoundingClientRect().width * window.devicePixelRatio,
          height: canvas.getBoundingClientRect().height * window.devicePixelRatio,
          rendering: getComputedStyle(canvas).imageRendering,
        }));
        // Layout rounds to 1/64 of a CSS pixel; the painted box snaps to device pixels.
        assert.ok(Math.abs(shown.width - 276 * devicePixels) < 0.05, `width ${shown.width}`);
        assert.ok(Math.abs(shown.height - 185 * devicePixels) < 0.05, `height ${shown.height}`);
        assert.equal(shown.rendering, 'pixelated');
        await page.close();
      });
  }
});
