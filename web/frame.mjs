// A frame the programs present (one 0x00RRGGBB number a pixel, each a gray) as its gray
// levels, the picture's own bytes: for the page's canvas and its PNG, the study's chart
// and the runner's PGM file.
export function grayLevels(pixels) {
  const gray = new Uint8Array(pixels.length);
  for (let i = 0; i < pixels.length; ++i) gray[i] = (pixels[i] >>> 8) & 255;
  return gray;
}

// Gray levels drawn on a canvas as large as the frame.
export function drawGray(context, gray, width, height) {
  const image = context.createImageData(width, height);
  for (let i = 0; i < width * height; ++i) {
    image.data.fill(gray[i], 4 * i, 4 * i + 3);
    image.data[4 * i + 3] = 255;
  }
  context.putImageData(image, 0, 0);
}
