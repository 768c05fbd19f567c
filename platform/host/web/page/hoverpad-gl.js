// The page's picture through WebGL: the palette indices go up as they are (a
// byte a pixel) and the palette as a 256x1 texture; the fragment shader
// looks each index up and scales sharply, as the 2D path does in two
// passes: each picture pixel repeated the layout's whole factor per axis,
// then one linear pass to the destination, so an edge blurs over one pixel
// of that intermediate picture. The CPU's share of a present is an upload
// of the indices, whatever the canvas's size. null where WebGL is not had,
// or only in software: the page draws through a 2D canvas then.
'use strict';

// evenInSoftware: WebGL drawn by the CPU too (where the browser has no GPU
// for it, the 2D canvas costs less).
function makeGlPresenter(canvas, evenInSoftware) {
  // Asked of a canvas of its own: a canvas that had a WebGL context has no 2D one.
  if (!evenInSoftware) {
    const probe = document.createElement('canvas').getContext('webgl');
    if (!probe) return null;
    const info = probe.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? String(probe.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    const lose = probe.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    if (/SwiftShader|llvmpipe|softpipe|Software/i.test(renderer)) return null;
  }
  const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false,
                                          preserveDrawingBuffer: true });
  if (!gl) return null;
  const vertexSource = `
    attribute vec2 corner;
    varying vec2 at;
    void main() {
      at = corner;
      gl_Position = vec4(corner.x * 2.0 - 1.0, 1.0 - corner.y * 2.0, 0.0, 1.0);
    }`;
  // at: 0 to 1 over the picture; size: its pixels; factor: the whole
  // factors of the intermediate picture; shown: the destination's pixels.
  const fragmentSource = `
    precision highp float;
    varying vec2 at;
    uniform sampler2D indices, colours;
    uniform vec2 size, factor, shown;
    vec3 colour(vec2 texel) {
      texel = clamp(texel, vec2(0.0), size - 1.0);
      float index = texture2D(indices, (texel + 0.5) / size).r;
      return texture2D(colours, vec2((index * 255.0 + 0.5) / 256.0, 0.5)).rgb;
    }
    void main() {
      // Where this destination pixel's centre falls on the intermediate
      // picture, and so between which of its pixels (and the picture's).
      vec2 big = at * size * factor - 0.5;
      vec2 left = floor(big), t = big - left;
      // Across the whole intermediate picture, one linear pass: a pair of
      // its pixels that are one picture pixel blend, others blend colours.
      vec2 p0 = floor(left / factor), p1 = floor((left + 1.0) / factor);
      // A destination larger than the intermediate picture blends over
      // one of its pixels only (linear filtering of the upscale).
      vec3 a = mix(colour(vec2(p0.x, p0.y)), colour(vec2(p1.x, p0.y)), t.x);
      vec3 b = mix(colour(vec2(p0.x, p1.y)), colour(vec2(p1.x, p1.y)), t.x);
      gl_FragColor = vec4(mix(a, b, t.y), 1.0);
    }`;
  const compile = (type, text) => {
    const s = gl.createShader(type);
    gl.shaderSource(s, text);
    gl.compileShader(s);
    return gl.getShaderParameter(s, gl.COMPILE_STATUS) ? s : null;
  };
  const vs = compile(gl.VERTEX_SHADER, vertexSource), fs = compile(gl.FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) return null;
  const program = gl.createProgram();
  gl.attachShader(program, vs);
  gl.attachShader(program, fs);
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
  gl.useProgram(program);
  const buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
  const corner = gl.getAttribLocation(program, 'corner');
  gl.enableVertexAttribArray(corner);
  gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
  const texture = (unit) => {
    const t = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, t);
    for (const p of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, p, gl.NEAREST);
    for (const p of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T]) gl.texParameteri(gl.TEXTURE_2D, p, gl.CLAMP_TO_EDGE);
    return t;
  };
  const indices = texture(0), colours = texture(1);
  gl.uniform1i(gl.getUniformLocation(program, 'indices'), 0);
  gl.uniform1i(gl.getUniformLocation(program, 'colours'), 1);
  const where = (name) => gl.getUniformLocation(program, name);
  const sizeAt = where('size'), factorAt = where('factor'), shownAt = where('shown');
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
  let width = 0, height = 0, have = false;
  const rgba = new Uint8Array(256 * 4);
  return {
    // A new picture: its indices and its palette (768 widened bytes).
    picture(pixels, w, h, palette) {
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, indices);
      if (w !== width || h !== height) {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.LUMINANCE, w, h, 0, gl.LUMINANCE, gl.UNSIGNED_BYTE, pixels);
        width = w;
        height = h;
      } else {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, w, h, gl.LUMINANCE, gl.UNSIGNED_BYTE, pixels);
      }
      for (let i = 0; i < 256; ++i) {
        rgba[4 * i] = palette[3 * i];
        rgba[4 * i + 1] = palette[3 * i + 1];
        rgba[4 * i + 2] = palette[3 * i + 2];
        rgba[4 * i + 3] = 255;
      }
      gl.activeTexture(gl.TEXTURE1);
      gl.bindTexture(gl.TEXTURE_2D, colours);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
      have = true;
    },
    // The canvas black, the picture (if any) at layout l.
    draw(l, show) {
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      if (!show || !have) return;
      gl.viewport(l.x, canvas.height - l.y - l.height, l.width, l.height);
      gl.uniform2f(sizeAt, width, height);
      gl.uniform2f(factorAt, l.fx, l.fy);
      gl.uniform2f(shownAt, l.width, l.height);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
  };
}
