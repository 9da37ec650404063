'use strict';
// vorlume.play gives exactly the native recorder's --checksums lines, for
// every script in docs/scripts and for nested, resizing and mouse scripts,
// in the build named on the command line.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { requireBrowserAndPage, launch, openPage } = require('./browser.js');

requireBrowserAndPage();

const build = process.argv[2];
const recorder = process.argv[3];
const scriptsDir = process.argv[4];

const ownScripts = {
  'fade inside rotate': 'click Rotate\nframes 10\nclick Fade2\n',
  'three deep inside water': 'click Water\nframes 5\nclick Rotate\nframes 3\nclick Fade1\n' +
    'frames 4\nclick Ink\nframes 30\nclose\n',
  'reset inside sailer': 'click PlayWater\nframes 30\nclick Reset\nframes 3\nclose\n',
  'water larger than the picture': 'resize 400 300\nclick Water\nframes 5\nmove 390 290\n' +
    'frames 10\nmove 20 250\nframes 10\nclose\n',
  'rain smaller than the picture': 'resize 120 90\nclick Rain\nframes 20\nresize 300 200\n' +
    'frames 20\nclose\n',
  'turn in an area too small': 'resize 50 40\nclick Rotate\n',
  'an area of no size, then a small one': 'resize 0 0\nclick Water\nframes 5\nresize 30 20\n' +
    'click Rain\nframes 5\nclose\n',
  'mouse presses and moves': 'click Water\nmove 10 10\nframes 3\ndown 100 100\nframes 3\n' +
    'move 275 184\nframes 5\ndown 0 0\nmove -5 300\nframes 5\nclose\n',
  'drops waiting for water': 'move 100 50\ndown 30 40\nclick Reset\nclick Rain\nframes 10\nclose\n',
  'close inside a fade': 'click Fade3\nframes 20\nclose\n',
  // As deep as the page lets effects nest.
  'rotations nested 199 deep': `${'click Rotate\nframes 1\n'.repeat(199)}close\n`,
};

function recorded(script) {
  return execFileSync(recorder, ['--checksums', '-'], {
    input: script, encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    maxBuffer: 1 << 28,
  });
}

const scripts = Object.entries(ownScripts);
for (const name of fs.readdirSync(scriptsDir).filter((n) => n.endsWith('.txt')).sort()) {
  scripts.push([name, fs.readFileSync(path.join(scriptsDir, name), 'utf8')]);
}

test(`the page plays scripts as the ${build} build's recorder does`, async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const page = await openPage(browser);
  for (const [name, script] of scripts) {
    await t.test(name, async () => {
      const expected = recorded(script);
      assert.ok(expected.length > 0, 'the recorder showed frames');
      const played = await page.evaluate((text, b) => window.vorlume.play(text, { build: b }),
        script, build);
      assert.equal(played, expected);
    });
  }
  assert.deepEqual(page.errors, []);
});

test('a script that does not read is refused with its line', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const page = await openPage(browser);
  const refusal = await page.evaluate(() => window.vorlume.play('click Reset\nclick Nothing\n')
    .then(() => 'played', (error) => error.message));
  assert.match(refusal, /^line 2: /);
});
