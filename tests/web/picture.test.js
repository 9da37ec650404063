'use strict';
// The user's own picture: chosen or dropped, fitted as the recorder fits it,
// used from the next effect; a file that cannot be decoded changes nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { requireBrowserAndPage, launch, openPage, PictureWidth, PictureHeight } = require('./browser.js');

requireBrowserAndPage();
const { encodePng } = require('./png.js');

const recorder = process.argv[2];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlume-web-picture-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function write(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// A colour picture of exactly the stored size, used pixel for pixel.
const colour = (x, y) => [(x * 7) & 255, (y * 5 + x) & 255, (x ^ y) & 255];
const colourFile = write('colour.png', encodePng(PictureWidth, PictureHeight, 3, colour));
// A grey one twice as wide as it needs, so that fitting crops its sides.
const greyValue = (x, y) => ((x >> 3) + (y >> 3)) % 2 === 0 ? 40 + (x % 200) : 220 - (y % 150);
const greyFile = write('grey.png', encodePng(700, 370, 1, (x, y) => [greyValue(x, y)]));

async function canvasRgba(page) {
  return Buffer.from(await page.$eval('#display', (canvas) => Array.from(
    canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data)));
}

// Chooses the file, then clicks reset once the page has taken it: its line
// names the file, not one chosen before.
async function chooseThenReset(page, file) {
  const chooser = await page.$('#picture');
  await chooser.uploadFile(file);
  await page.waitForFunction((name) => document.getElementById('message').textContent.startsWith(name),
    {}, path.basename(file));
  await showReset(page);
}
async function showReset(page) {
  await page.evaluate(() => {
    window.painted = new Promise((resolve) => { window.vorlume.onFrame = resolve; });
  });
  await page.click('#panel button[data-name="Reset"]');
  await page.evaluate(() => window.painted);
}

test('pictures of the user', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());

  await t.test('a chosen colour picture of the stored size is shown exactly', async () => {
    const page = await openPage(browser);
    await chooseThenReset(page, colourFile);
    const rgba = await canvasRgba(page);
    for (let i = 0; i < PictureWidth * PictureHeight; ++i) {
      const expected = colour(i % PictureWidth, Math.floor(i / PictureWidth));
      assert.deepEqual([...rgba.subarray(4 * i, 4 * i + 3)], expected, `pixel ${i}`);
    }
    await page.close();
  });

  await t.test('a grey picture after a colour one is shown all grey, as the recorder shows it', async () => {
    // Of the stored size, so that no scaler comes between the page and the recorder.
    const file = write('grey-stored-size.png',
      encodePng(PictureWidth, PictureHeight, 1, (x, y) => [greyValue(x, y)]));
    const recorded = execFileSync(recorder, ['--picture', file, '--checksums', '-'], {
      input: 'click Reset\n', encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    }).split(' ')[2].trim();
    const page = await openPage(browser);
    await chooseThenReset(page, colourFile);
    await chooseThenReset(page, file);
    const rgba = await canvasRgba(page);
    const grey = Buffer.alloc(rgba.length / 4);
    for (let i = 0; i < grey.length; ++i) {
      assert.ok(rgba[4 * i] === rgba[4 * i + 1] && rgba[4 * i] === rgba[4 * i + 2], `grey pixel ${i}`);
      grey[i] = rgba[4 * i];
    }
    assert.equal(zlib.crc32(grey).toString(16).padStart(8, '0'), recorded);
    await page.close();
  });

  await t.test('a dropped picture is fitted as the recorder fits it', async () => {
    const framesDir = path.join(work, 'frames');
    execFileSync(recorder, ['--picture', greyFile, '--frames', framesDir, '-'], {
      input: 'click Reset\n', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    });
    const page = await openPage(browser);
    const recorded = await page.evaluate(async (png) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return Array.from(context.getImageData(0, 0, bitmap.width, bitmap.height).data);
    }, fs.readFileSync(path.join(framesDir, 'frame-000001.png')).toString('base64'));
    await page.evaluate((png) => {
      const file = new File([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], 'grey.png',
        { type: 'image/png' });
      const transfer = new DataTransfer();
      transfer.items.add(file);
      document.getElementById('display').dispatchEvent(
        new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, fs.readFileSync(greyFile).toString('base64'));
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    await showReset(page);
    const rgba = await canvasRgba(page);
    // The browser's scaler may round otherwise than Qt's, never by much.
    let difference = 0;
    for (let i = 0; i < rgba.length; i += 4) {
      assert.ok(rgba[i] === rgba[i + 1] && rgba[i] === rgba[i + 2], 'grey');
      difference += Math.abs(rgba[i] - recorded[i]);
    }
    assert.ok(difference / (rgba.length / 4) < 3, `mean difference ${difference / (rgba.length / 4)}`);
    await page.close();
  });

  await t.test('a file that cannot be decoded says so and leaves the picture', async () => {
    const stored = execFileSync(recorder, ['--checksums', '-'], {
      input: 'click Reset\n', encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    }).split(' ')[2].trim();
    const page = await openPage(browser);
    await chooseThenReset(page, write('broken.png', Buffer.from('not a picture at all')));
    assert.match(await page.$eval('#message', (m) => m.textContent), /broken\.png cannot be read/);
    const rgba = await canvasRgba(page);
    const grey = Buffer.alloc(rgba.length / 4);
    for (let i = 0; i < grey.length; ++i) grey[i] = rgba[4 * i];
    assert.equal(zlib.crc32(grey).toString(16).padStart(8, '0'), stored);
    await page.close();
  });

  await t.test('a picture chosen during an effect is used from the next one', async () => {
    const page = await openPage(browser);
    await page.evaluate(() => {
      window.greyFrames = [];
      window.vorlume.onFrame = (rgba) => {
        let grey = true;
        for (let i = 0; i < rgba.length && grey; i += 4) grey = rgba[i] === rgba[i + 1] && rgba[i] === rgba[i + 2];
        window.greyFrames.push(grey);
      };
    });
    await page.click('#panel button[data-name="Rotate"]');
    await page.waitForFunction(() => window.greyFrames.length >= 5, { polling: 20 });
    await (await page.$('#picture')).uploadFile(colourFile);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    // The whole rotation, 66 frames, on the picture it began with.
    await page.waitForFunction(() => window.greyFrames.length >= 66, { polling: 50 });
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
    assert.deepEqual(await page.evaluate(() => window.greyFrames), new Array(66).fill(true));
    await showReset(page);
    const rgba = await canvasRgba(page);
    assert.deepEqual([...rgba.subarray(4 * 1000, 4 * 1000 + 3)], colour(1000 % PictureWidth, 3));
    await page.close();
  });

  // Water scenes run until the page closes: the next click stops them, so
  // that reset and fade2 show the new picture, not the one the rain plays on.
  await t.test('a picture chosen while rain runs is shown by the next reset and fade2', async () => {
    const page = await openPage(browser);
    const isColour = (rgba) => {
      for (let i = 0; i < PictureWidth * PictureHeight; ++i) {
        const expected = colour(i % PictureWidth, Math.floor(i / PictureWidth));
        if (rgba[4 * i] !== expected[0] || rgba[4 * i + 1] !== expected[1] ||
            rgba[4 * i + 2] !== expected[2]) return false;
      }
      return true;
    };
    await page.evaluate(() => {
      window.frameCount = 0;
      window.vorlume.onFrame = () => { window.frameCount += 1; };
    });
    await page.click('#panel button[data-name="Rain"]');
    await page.waitForFunction(() => window.frameCount >= 10, { polling: 20 });
    await (await page.$('#picture')).uploadFile(colourFile);
    await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('colour.png'));
    assert.match(await page.$eval('#message', (m) => m.textContent), /next button clicked/);

    // The rain may still paint a frame before the click has stopped it; the
    // frames are still counted, so that the rain is seen to stop.
    await page.click('#panel button[data-name="Reset"]');
    let shown = false;
    for (const end = Date.now() + 10000; !shown && Date.now() < end;) {
      shown = isColour(await canvasRgba(page));
      if (!shown) await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 20)));
    }
    assert.ok(shown, 'reset shows the new picture');
    // Nothing runs any more to paint over it.
    const framesAfterReset = await page.evaluate(() => window.frameCount);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
    assert.equal(await page.evaluate(() => window.frameCount), framesAfterReset, 'the rain has stopped');
    assert.ok(isColour(await canvasRgba(page)), 'the new picture stays');

    await page.evaluate(() => {
      window.fadeFrames = [];
      window.vorlume.onFrame = (rgba) => window.fadeFrames.push(Array.from(rgba.subarray(0, 4 * 276 * 185)));
    });
    await page.click('#panel button[data-name="Fade2"]');
    await page.waitForFunction(() => window.fadeFrames.length >= 256, { polling: 50 });
    const fade = await page.evaluate(() => window.fadeFrames);
    assert.equal(fade.length, 256);
    assert.ok(isColour(fade[255]), 'fade2 ends on the new picture');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await t.test('"Save frame" downloads the display as a PNG', async () => {
    const page = await openPage(browser);
    await showReset(page);
    await page.evaluate(() => {
      window.saved = new Promise((resolve) => {
        HTMLAnchorElement.prototype.click = function keep() { resolve([this.download, this.href]); };
      });
    });
    await page.click('#save');
    const [name, size] = await page.evaluate(async () => {
      const [download, href] = await window.saved;
      const bitmap = await createImageBitmap(await (await fetch(href)).blob());
      return [download, [bitmap.width, bitmap.height]];
    });
    assert.match(name, /\.png$/);
    assert.deepEqual(size, [PictureWidth, PictureHeight]);
    await page.close();
  });
});
