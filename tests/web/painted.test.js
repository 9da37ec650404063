'use strict';
// The page paints only the part of the canvas a frame changed. The canvas
// itself, read back after every frame, must still hold the recorder's frame,
// centred in the area and black around it: a changed part left out, or
// painted elsewhere, stays wrong on the canvas.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { requireBrowserAndPage, launch, openPage, PictureWidth, PictureHeight } = require('./browser.js');

requireBrowserAndPage();
const { encodePng } = require('./png.js');

const recorder = process.argv[2];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlume-web-painted-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// Two colour pictures of the stored size that differ only in a small
// rectangle away from every edge.
const colour = (x, y) => [(x * 7) & 255, (y * 5 + x) & 255, (x ^ y) & 255];
const touchedUp = (x, y) => (x >= 101 && x < 131 && y >= 70 && y < 90
  ? [255 - ((x * 7) & 255), (y * 3) & 255, 17] : colour(x, y));
const pictureFiles = [colour, touchedUp].map((pixel, i) => {
  const file = path.join(work, `picture-${i}.png`);
  fs.writeFileSync(file, encodePng(PictureWidth, PictureHeight, 3, pixel));
  return file;
});

// The recorder's frames of a script: [{ width, height, crc }].
function recordedFrames(script, options = []) {
  const lines = execFileSync(recorder, ['--checksums', ...options, '-'], {
    input: script, encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
  }).trim().split('\n');
  return lines.map((line) => {
    const [, size, crc] = line.split(' ');
    const [width, height] = size.split('x').map(Number);
    return { width, height, crc: Number.parseInt(crc, 16) };
  });
}

// From now on, after every frame painted: the canvas's own pixels (not the
// painted copy onFrame is given) reduced to the CRC of the whole area and of
// the picture-sized part centred in it, as the recorder computes it for a
// frame of `channels` (1: the grey bytes, 3: red, green, blue), and whether
// all around that part is black; and every rectangle putImageData was given.
async function readCanvasAfterFrames(page, channels) {
  await page.evaluate((pictureWidth, pictureHeight, bytesAPixel) => {
    const table = Array.from({ length: 256 }, (_, n) => {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      return c >>> 0;
    });
    const crcOfRows = (data, width, left, top, right, bottom) => {
      let crc = 0xffffffff;
      for (let y = top; y < bottom; ++y) {
        for (let x = left; x < right; ++x) {
          for (let c = 0; c < bytesAPixel; ++c) {
            crc = table[(crc ^ data[4 * (y * width + x) + c]) & 0xff] ^ (crc >>> 8);
          }
        }
      }
      return (crc ^ 0xffffffff) >>> 0;
    };
    window.canvasFrames = [];
    window.putRects = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function putAndNote(...args) {
      const { width, height } = this.canvas;
      window.putRects.push(args.length > 3 ? args.slice(3, 7) : [0, 0, width, height]);
      return put.apply(this, args);
    };
    window.vorlume.onFrame = () => {
      const canvas = document.getElementById('display');
      const { width, height } = canvas;
      const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
      const left = Math.floor((width - pictureWidth) / 2);
      const top = Math.floor((height - pictureHeight) / 2);
      let blackAround = true;
      for (let y = 0; y < height && blackAround; ++y) {
        for (let x = 0; x < width; ++x) {
          const inside = x >= left && x < left + pictureWidth && y >= top && y < top + pictureHeight;
          if (!inside && data[4 * (y * width + x)] !== 0) {
            blackAround = false;
            break;
          }
        }
      }
      window.canvasFrames.push({
        width,
        height,
        area: crcOfRows(data, width, 0, 0, width, height),
        picture: crcOfRows(data, width, left, top, left + pictureWidth, top + pictureHeight),
        blackAround,
      });
    };
  }, PictureWidth, PictureHeight, channels);
}

async function canvasFrames(page, count) {
  await page.waitForFunction((n) => window.canvasFrames.length >= n, { polling: 50 }, count);
  return (await page.evaluate(() => window.canvasFrames)).slice(0, count);
}

function button(name) {
  return `#panel button[data-name="${name}"]`;
}

// Each frame on the canvas as the recorder's: an area-sized frame is the
// whole area, a picture-sized one lies centred with black around it.
function assertCanvasHolds(shown, recorded) {
  assert.equal(shown.length, recorded.length);
  shown.forEach((frame, i) => {
    const expected = recorded[i];
    if (expected.width === frame.width && expected.height === frame.height) {
      assert.equal(frame.area, expected.crc, `frame ${i + 1}, the whole area`);
    } else {
      assert.deepEqual([expected.width, expected.height], [PictureWidth, PictureHeight]);
      assert.equal(frame.picture, expected.crc, `frame ${i + 1}, the picture in the area`);
      assert.ok(frame.blackAround, `frame ${i + 1}, black around the picture`);
    }
  });
}

// Each case runs in an area larger than the picture; `act`
// gives the page the user's input and returns the recorder's frames for it
// in an area of that size.
const cases = [
  {
    name: 'a picture centred in the area, then one that differs in a small part',
    frames: 2,
    channels: 3,
    act: async (page, resize) => {
      const chooser = await page.$('#picture');
      for (const file of pictureFiles) {
        await chooser.uploadFile(file);
        await page.waitForFunction((name) => document.getElementById('message').textContent.startsWith(name),
          {}, path.basename(file));
        const before = await page.evaluate(() => window.canvasFrames.length);
        await page.click(button('Reset'));
        await canvasFrames(page, before + 1);
      }
      return pictureFiles.flatMap((file) => recordedFrames(`${resize}click Reset\n`, ['--picture', file]));
    },
  },
  {
    name: 'water stirred by one drop of the pointer',
    frames: 30,
    channels: 1,
    act: async (page, resize) => {
      const [x, y] = [150, 60];
      const box = await page.$eval('#display', (c) => {
        const rect = c.getBoundingClientRect();
        return { left: rect.left, top: rect.top };
      });
      await page.mouse.move(box.left + x + 0.5, box.top + y + 0.5);
      // Enter on the focused button, so that the pointer stays where it was.
      await page.focus(button('Water'));
      await page.keyboard.press('Enter');
      return recordedFrames(`${resize}move ${x} ${y}\nclick Water\nframes 40\nclose\n`);
    },
  },
];

test('the canvas holds every frame though only what changed is painted', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());

  for (const { name, frames, channels, act } of cases) {
    await t.test(name, async () => {
      const page = await openPage(browser, '?area=560x240');
      await page.setViewport({ width: 800, height: 600 });
      await page.waitForFunction(() => document.getElementById('display').width === 560,
        { polling: 50 });
      const [width, height] = await page.$eval('#display', (c) => [c.width, c.height]);
      assert.ok(height > PictureHeight, `an area of ${width} x ${height}`);
      await readCanvasAfterFrames(page, channels);
      const recorded = await act(page, `resize ${width} ${height}\n`);
      assertCanvasHolds(await canvasFrames(page, frames), recorded.slice(0, frames));
      // Else the case shows nothing of painting only a part.
      const rects = await page.evaluate(() => window.putRects);
      assert.ok(rects.some(([, , w, h]) => w > 0 && h > 0 && w * h < PictureWidth * PictureHeight),
        'some frame painted only a part of its image');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
