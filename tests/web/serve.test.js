'use strict';
// `make run-web`'s server: the page's files gzip-compressed to browsers that
// take gzip, as they are to those that do not, and the icon browsers ask for.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { spawn } = require('node:child_process');

const [server, pageDir] = process.argv.slice(2);
if (!fs.existsSync(path.join(pageDir, 'vorlume-core.js')) && !fs.existsSync('/usr/bin/emcmake')) {
  console.log('SKIP: emscripten is not installed, so the page is not built');
  process.exit(77);
}

function get(address, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(address, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ response, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the page server', async (t) => {
  const child = spawn('python3', [server, pageDir], { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => child.kill());
  const origin = await new Promise((resolve, reject) => {
    child.stdout.on('data', (line) => {
      const found = /(http:\/\/[0-9.:]+)\//.exec(String(line));
      if (found) resolve(found[1]);
    });
    child.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });

  for (const file of ['index.html', 'page.js', 'page.css', 'vorlume-core.js']) {
    await t.test(`${file} goes out compressed, the same bytes unpacked`, async () => {
      const on = fs.readFileSync(path.join(pageDir, file));
      const { response, body } = await get(`${origin}/${file}`, { 'Accept-Encoding': 'gzip, br' });
      assert.equal(response.statusCode, 200);
      assert.equal(response.headers['content-encoding'], 'gzip');
      assert.equal(Number(response.headers['content-length']), body.length);
      assert.ok(body.length < on.length / 2, `${body.length} of ${on.length} bytes`);
      assert.deepEqual(zlib.gunzipSync(body), on);
      const plain = await get(`${origin}/${file}`, { 'Accept-Encoding': 'identity' });
      assert.equal(plain.response.headers['content-encoding'], undefined);
      assert.deepEqual(plain.body, on);
      const refused = await get(`${origin}/${file}`, { 'Accept-Encoding': 'gzip;q=0' });
      assert.deepEqual(refused.body, on);
    });
  }

  await t.test('the address of the folder is the page; the icon is there', async () => {
    const page = await get(`${origin}/?build=second`, { 'Accept-Encoding': 'gzip' });
    assert.deepEqual(zlib.gunzipSync(page.body), fs.readFileSync(path.join(pageDir, 'index.html')));
    const icon = await get(`${origin}/favicon.ico`);
    assert.equal(icon.response.statusCode, 200);
    assert.deepEqual(icon.body.subarray(0, 4), Buffer.from([0, 0, 1, 0]), 'an ICO file');
    const missing = await get(`${origin}/nothing-here.js`, { 'Accept-Encoding': 'gzip' });
    assert.equal(missing.response.statusCode, 404);
  });
});
