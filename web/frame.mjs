// A frame the programs present (one 0x00RRGGBB number a pixel) drawn on a canvas, for the
// histogram's chart and the study's: gives the frame's gray levels, the picture's own.
export function drawFrame(context, pixels, width, height) {
  const image = context.createImageData(width, height);
  const gray = new Uint8Array(width * height);
  for (let i = 0; i < width * height; ++i) {
    const p = pixels[i];
    image.data[4 * i] = (p >>> 16) & 255;
    image.data[4 * i + 1] = (p >>> 8) & 255;
    image.data[4 * i + 2] = p & 255;
    image.data[4 * i + 3] = 255;
    gray[i] = (p >>> 8) & 255;
  }
  context.putImageData(image, 0, 0);
  return gray;
}
