'use strict';
// The page around the program: the canvas, the buttons and the pointer feed
// the program's input queue; the program paints the canvas. vorlume.play
// plays a script on an instance of its own and gives the recorder's
// checksum lines.
(() => {
  const PictureWidth = 276;
  const PictureHeight = 185;
  // The input kinds the program reads (web/PageMain.cpp).
  const Input = { Click: 1, Down: 2, Move: 3, Resize: 4, Close: 5, Picture: 6 };

  const params = new URLSearchParams(location.search);
  const build = params.get('build') === 'second' ? 'second' : 'first';
  const canvas = document.getElementById('display');
  const context = canvas.getContext('2d');
  const panel = document.getElementById('panel');
  const messageLine = document.getElementById('message');
  const fillControl = document.getElementById('fill');
  // #window's padding above the display and below the panel (page.css).
  const WindowPadding = 8;
  const zoomControl = document.getElementById('zoom');
  const buildControl = document.getElementById('build');

  const inputs = [];
  let wake = null;
  let picture = null;
  let zoom = Math.min(4, Math.max(1, Number.parseInt(params.get('zoom') || '1', 10) || 1));

  function queue(kind, first = 0, second = 0) {
    inputs.push([kind, first, second]);
    if (wake) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  }

  // Delphi's captions: "&&" is an ampersand, a lone "&" marks the access key.
  function shownCaption(caption) {
    return caption.replace(/&(&?)/g, (match, second) => second);
  }

  // Whole device pixels per image pixel, never fewer than one: the zoom
  // chosen as far as the display fits the page's width; filling the page,
  // the most with which the display and the panel below it fit the page.
  function devicePixelsPerImagePixel() {
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth;
    let fitting = Math.floor((width * ratio) / canvas.width);
    if (fillControl.checked) {
      const below = panel.getBoundingClientRect().height + 2 * WindowPadding;
      fitting = Math.min(fitting, Math.floor(((window.innerHeight - below) * ratio) / canvas.height));
      return Math.max(1, fitting);
    }
    return Math.max(1, Math.min(Math.round(zoom * ratio), fitting));
  }
  function sizeDisplay() {
    const ratio = window.devicePixelRatio || 1;
    const devicePixels = devicePixelsPerImagePixel();
    canvas.style.width = `${(canvas.width * devicePixels) / ratio}px`;
    canvas.style.height = `${(canvas.height * devicePixels) / ratio}px`;
  }

  const page = {
    takeInput: () => inputs.shift(),
    inputArrives: () => (inputs.length ? Promise.resolve()
      : new Promise((resolve) => { wake = resolve; })),
    takePicture() {
      const rgba = picture;
      picture = null;
      return rgba;
    },
    addButton(name, caption, left, top, width, height, tabOrder, bold) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = shownCaption(caption);
      button.dataset.name = name;
      button.dataset.tabOrder = tabOrder;
      button.className = bold ? 'bold' : '';
      // The form's place for it, which the page's style may set aside for fingers.
      for (const [property, value] of Object.entries({ left, top, width, height })) {
        button.style.setProperty(`--${property}`, `${value}px`);
      }
      const index = panel.children.length;
      button.dataset.index = index;
      button.addEventListener('click', () => queue(Input.Click, index));
      // The panel's children in tab order, so that Tab goes as in the window.
      const after = [...panel.children].find((b) => Number(b.dataset.tabOrder) > tabOrder);
      panel.insertBefore(button, after || null);
    },
    // rgba holds the whole area; only the dirty rectangle of it changed.
    paint(rgba, width, height, dirtyX, dirtyY, dirtyWidth, dirtyHeight) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        sizeDisplay();
      }
      if (width > 0 && height > 0) {
        const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
        if (dirtyWidth > 0 && dirtyHeight > 0) {
          context.putImageData(new ImageData(pixels, width, height), 0, 0,
            dirtyX, dirtyY, dirtyWidth, dirtyHeight);
        }
        if (window.vorlume.onFrame) window.vorlume.onFrame(pixels, width, height);
      }
    },
    message(line) {
      messageLine.textContent = line;
    },
  };

  // The display area's image pixel under the pointer, at any zoom.
  function imagePixel(event) {
    const rect = canvas.getBoundingClientRect();
    return [
      Math.floor(((event.clientX - rect.left) * canvas.width) / rect.width),
      Math.floor(((event.clientY - rect.top) * canvas.height) / rect.height),
    ];
  }
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'mouse') {
      canvas.setPointerCapture(event.pointerId);
    }
    queue(Input.Down, ...imagePixel(event));
  });
  canvas.addEventListener('pointermove', (event) => queue(Input.Move, ...imagePixel(event)));
  // Leaving the page ends every running effect, as closing the window does.
  window.addEventListener('pagehide', () => queue(Input.Close));
  window.addEventListener('pageshow', (event) => {
    if (event.persisted) location.reload();
  });

  fillControl.checked = params.get('fill') === '1';
  fillControl.addEventListener('change', () => {
    sizeDisplay();
    if (fillControl.checked) document.getElementById('window').scrollIntoView();
  });

  zoomControl.value = String(zoom);
  zoomControl.addEventListener('change', () => {
    zoom = Number(zoomControl.value);
    sizeDisplay();
  });
  window.addEventListener('resize', sizeDisplay);
  buildControl.value = build;
  buildControl.addEventListener('change', () => {
    const next = new URLSearchParams(location.search);
    next.set('build', buildControl.value);
    location.search = next.toString();
  });

  async function usePicture(file) {
    try {
      picture = await VorlumePicture.fit(file, PictureWidth, PictureHeight);
      queue(Input.Picture);
      page.message(`${file.name}: shown from the next button clicked; effects running then end first`);
    } catch (error) {
      page.message(`${file.name} cannot be read as a picture; the picture stays as it was`);
    }
  }
  document.getElementById('picture').addEventListener('change', (event) => {
    if (event.target.files.length > 0) usePicture(event.target.files[0]);
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) usePicture(event.dataTransfer.files[0]);
  });
  document.getElementById('save').addEventListener('click', () => {
    canvas.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'vorlume-frame.png';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  });

  sizeDisplay();
  const started = createVorlume({ page, arguments: [build] });
  // ?area=WxH: a display area of that size from the start, as the
  // recorder's "resize W H" makes one; the picture stays centred in it.
  const area = /^([0-9]{1,4})x([0-9]{1,4})$/.exec(params.get('area') || '');
  started.then(() => {
    if (area) queue(Input.Resize, Number(area[1]), Number(area[2]));
    sizeDisplay();
  });

  // Plays the script as `vorlume-record --checksums` does, on a fresh
  // program of its own: a promise of the same lines.
  async function play(script, options = {}) {
    const second = options.build === 'second';
    const instance = await createVorlume({ noInitialRun: true, noAnimationFrames: true });
    const played = await instance.ccall('vorlume_play', 'number', ['string', 'number'],
      [String(script), second ? 1 : 0], { async: true });
    const output = instance.UTF8ToString(instance._vorlume_play_output());
    if (!played) throw new Error(output);
    return output;
  }

  // onFrame(rgba, width, height), when set, sees every frame painted.
  window.vorlume = { play, ready: started.then(() => undefined), build, onFrame: null };
})();
