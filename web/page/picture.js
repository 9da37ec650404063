'use strict';
// A picture the user chooses, decoded by the browser and fitted as the
// recorder's --fit cover fits it: the centred part that covers the area at
// one scale is scaled to the area; transparency lies over black.
const VorlumePicture = (() => {
  // The part of a width x height picture that stays in view.
  function coverPart(width, height, areaWidth, areaHeight) {
    const scale = Math.max(areaWidth / width, areaHeight / height);
    const clamp = (v, top) => Math.min(Math.max(v, 1), top);
    // Math.round rounds halves up; lround away from zero: the same for these.
    const seenWidth = clamp(Math.round(areaWidth / scale), width);
    const seenHeight = clamp(Math.round(areaHeight / scale), height);
    return {
      x: Math.trunc((width - seenWidth) / 2), y: Math.trunc((height - seenHeight) / 2),
      width: seenWidth, height: seenHeight,
    };
  }

  // RGBA bytes of the fitted picture; rejects when the file cannot be decoded.
  async function fit(file, areaWidth, areaHeight) {
    const bitmap = await createImageBitmap(file);
    const part = coverPart(bitmap.width, bitmap.height, areaWidth, areaHeight);
    const canvas = document.createElement('canvas');
    canvas.width = areaWidth;
    canvas.height = areaHeight;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.fillStyle = '#000';
    context.fillRect(0, 0, areaWidth, areaHeight);
    context.imageSmoothingQuality = 'high';
    context.drawImage(bitmap, part.x, part.y, part.width, part.height, 0, 0, areaWidth, areaHeight);
    bitmap.close();
    return new Uint8Array(context.getImageData(0, 0, areaWidth, areaHeight).data.buffer);
  }

  return { coverPart, fit };
})();
