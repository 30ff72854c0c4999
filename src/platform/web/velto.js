// The browser's side of the web backend, linked into velto.js as a JS library: the canvas and the
// replay of the draw list on it, pictures decoded by the browser, labels drawn by the browser's
// fonts, sound through Web Audio, the page's storage and fetch. The C++ side (src/platform/web)
// calls these functions; everything here runs on the page's one thread.

mergeInto(LibraryManager.library, {
  $Velto: {
    canvas: null,
    ctx: null,
    // Every picture the C++ side holds, by id: {canvas, x, y} (glyphs share atlas canvases; a glyph
    // not yet in one has no canvas and its glyph; an opaque picture drawn from its shapes has them
    // and its size, {vector, w, h}, and a canvas of its own once it is copied from one).
    textures: [null],
    freeIds: [],
    // The content's pictures by path (page.js): {state, image, naturalSize(), opaque}, decoded when
    // first wanted (those the first screen shows, as soon as their pack is there).
    pictures: {},
    // Glyph atlases: canvases the glyphs of every size and colour are drawn into, shelf by shelf.
    atlases: [],
    colours: {},
    // The ink of each character measured, by glyphKey: [above the baseline, below it].
    inks: {},
    measureCtxs: {},
    measureFonts: 0,
    // What was measured ahead (measureAhead), by glyphKey, and its sizes ('size bold'); what the
    // game measured, its sizes, and the characters of it that were not measured ahead
    // ('size bold character'), for the page to tell (window.velto.firstFrameText).
    ahead: {},
    aheadSizes: {},
    measuredSizes: {},
    measuredLate: [],
    // The replays so far (a glyph remembers the one it was last drawn in).
    draws: 0,
    audio: null,
    sounds: {},
    voices: {},
    requests: {},
    FONTS: '"WenQuanYi Micro Hei", "PingFang SC", "Hiragino Sans GB", "Noto Sans CJK SC", "Source Han Sans SC", "Microsoft YaHei", sans-serif',
    ATLAS_SIZE: 2048,

    newId: function (entry) {
      var id = Velto.freeIds.length ? Velto.freeIds.pop() : Velto.textures.length;
      Velto.textures[id] = entry;
      return id;
    },
    font: function (size, bold) {
      return (bold ? 'bold ' : '') + size + 'px ' + Velto.FONTS;
    },
    // Sets a context's font unless it has it already (a font is parsed again each time it is set).
    useFont: function (ctx, size, bold) {
      var font = Velto.font(size, bold);
      if (ctx.veltoFont !== font) {
        ctx.font = font;
        ctx.veltoFont = font;
      }
    },
    colour: function (packed) {
      var c = Velto.colours[packed];
      if (c === undefined) {
        var r = (packed >>> 24) & 255, g = (packed >>> 16) & 255, b = (packed >>> 8) & 255, a = packed & 255;
        c = Velto.colours[packed] = 'rgba(' + r + ',' + g + ',' + b + ',' + (a / 255) + ')';
      }
      return c;
    },
    scratch: function (w, h) {
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      return c;
    },
    // A canvas for measuring and drawing text, kept in the page (hidden): a canvas outside it picks
    // the fallback font by the browser's language rather than the page's, so a character could take
    // another form there than on the page's canvas, where a label's first frame draws it.
    textCanvas: function (w, h) {
      var c = Velto.scratch(w, h);
      if (!Velto.textCanvases) {
        Velto.textCanvases = document.createElement('div');
        Velto.textCanvases.style.display = 'none';
        document.body.appendChild(Velto.textCanvases);
      }
      Velto.textCanvases.appendChild(c);
      return c;
    },
    glyphKey: function (code, size, bold) {
      return (code * 4096 + size) * 2 + bold;
    },
    // The context characters are measured in at a size and weight (velto_glyph_measure,
    // velto_font_lines): one for each, so that its font is set once (setting one costs some
    // 0.03 ms, Chromium on this machine, and labels of several sizes take turns). Some dozens of
    // them at most: past that they start again.
    measureCtx: function (size, bold) {
      var font = Velto.font(size, bold), ctx = Velto.measureCtxs[font];
      if (!ctx) {
        if (++Velto.measureFonts > 64) {
          Object.keys(Velto.measureCtxs).forEach(function (f) { Velto.measureCtxs[f].canvas.remove(); });
          Velto.measureCtxs = {};
          Velto.measureFonts = 1;
        }
        ctx = Velto.measureCtxs[font] = Velto.textCanvas(1, 1).getContext('2d');
        ctx.font = font;
      }
      return ctx;
    },
    // Measures what the first screen's labels will measure before the game asks, while the page
    // waits for its code: the browser's first measure of a character at a size loads its glyph,
    // some 0.1 ms apiece (Chromium on this machine), and the game then measures it again at next
    // to no cost. The results are thrown away: what the game gets is the browser's answer when it
    // asks. texts: [[size in the canvas's units (an integer: a label's font size), bold,
    // characters], ...] as the build saw them (finish-page). The pixel sizes are worked out as the
    // game will (SceneDrawer's: the letterbox's scale of the canvas's device size, velto_canvas_fit,
    // times the font size, in floats); a wrong guess costs only the measuring. It is done at once:
    // put off to later tasks, it waited behind everything else the page does before its first
    // frame, so that the first frame measured it all again.
    measureAhead: function (texts) {
      try {
        var canvas = Module['canvas'], ratio = window.devicePixelRatio || 1, f = Math.fround;
        var w = Math.max(1, Math.round(canvas.clientWidth * ratio)), h = Math.max(1, Math.round(canvas.clientHeight * ratio));
        var scale = Math.min(f(w / 1080), f(h / 1920));
        texts.forEach(function (t) {
          var size = Math.max(1, Number.isInteger(t[0]) ? Math.floor(f(f(t[0]) * scale) + 0.5) : Math.round(t[0] * scale));
          var bold = t[1] ? 1 : 0, ctx = Velto.measureCtx(size, bold);
          Velto.aheadSizes[size + ' ' + bold] = true;
          ctx.measureText(' ');
          Array.from(String(t[2])).forEach(function (c) {
            ctx.measureText(c);
            Velto.ahead[Velto.glyphKey(c.codePointAt(0), size, bold)] = true;
          });
        });
      } catch (e) {
        // Nothing lost but time: the game measures what it needs when it needs it.
        console.debug('velto: the first screen\'s text was not measured ahead: ' + (e && e.message || e));
      }
    },
    // Draws a glyph's picture into an atlas, where it stays.
    glyphPicture: function (t) {
      var g = t.glyph, place = Velto.atlasPlace(g.w, g.h), ctx = place.ctx;
      Velto.useFont(ctx, g.size, g.bold);
      ctx.fillStyle = g.fill;
      ctx.textBaseline = 'alphabetic';
      ctx.save();
      ctx.beginPath();
      ctx.rect(place.x, place.y, g.w, g.h);
      ctx.clip();
      ctx.fillText(g.text, place.x + g.left, place.y + g.ascent);
      ctx.restore();
      t.canvas = place.canvas;
      t.x = place.x;
      t.y = place.y;
    },
    // A place of w × h in an atlas. Each atlas is a canvas filled shelf by shelf; a new one is twice
    // the size of the last, from 1024 × 512 (what the game screen's first frame needs) to
    // 2048 × 2048, since a canvas costs the page in proportion to its area when it is first drawn
    // into (a 2048 × 2048 one some 10 ms, Chromium on this machine).
    atlasPlace: function (w, h) {
      var atlases = Velto.atlases;
      for (var i = 0; i < atlases.length; ++i) {
        var a = atlases[i];
        var x = a.x, y = a.y;
        if (x + w > a.width) {
          x = 0;
          y += a.row + 1;
        }
        if (x + w <= a.width && y + h <= a.height) {
          if (y !== a.y)
            a.row = 0;
          a.x = x + w + 1;
          a.y = y;
          a.row = Math.max(a.row, h);
          return {canvas: a.canvas, ctx: a.ctx, x: x, y: y};
        }
      }
      var last = atlases[atlases.length - 1];
      var width = !last ? 1024 : Math.min(Velto.ATLAS_SIZE, last.height < last.width ? last.width : last.width * 2);
      var height = !last ? 512 : Math.min(Velto.ATLAS_SIZE, last.height < last.width ? last.height * 2 : last.height);
      width = Math.max(width, w);
      height = Math.max(height, h);
      var canvas = Velto.textCanvas(width, height);
      atlases.push({canvas: canvas, ctx: canvas.getContext('2d'), width: width, height: height, x: 0, y: 0, row: 0});
      return Velto.atlasPlace(w, h);
    },
  },

  // The canvas's size in device pixels (its CSS size times the device pixel ratio), resized to it
  // when that changed. Writes width and height, and the canvas's pixels across a CSS pixel (float);
  // returns 1 when it was resized (the canvas was cleared).
  velto_canvas_fit__deps: ['$Velto'],
  velto_canvas_fit: function (out) {
    if (!Velto.canvas) {
      Velto.canvas = Module['canvas'];
      Velto.ctx = Velto.canvas.getContext('2d', {alpha: false});
    }
    var c = Velto.canvas;
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(c.clientWidth * ratio)), h = Math.max(1, Math.round(c.clientHeight * ratio));
    var resized = c.width !== w || c.height !== h;
    if (resized) {
      c.width = w;
      c.height = h;
      // A resized canvas's context is as new: its font too.
      Velto.ctx.veltoFont = null;
    }
    HEAP32[out >> 2] = c.width;
    HEAP32[(out >> 2) + 1] = c.height;
    var across = c.getBoundingClientRect().width;
    HEAPF32[(out >> 2) + 2] = across > 0 ? c.width / across : 1;
    return resized ? 1 : 0;
  },

  // Replays commands (11 ints each: kind, texture, src x y w h, dst x y w h, colour — a copy's
  // opacity in its place) inside each of the areas (4 ints each), clipped to it. whole: the bars
  // beside the canvas first. A capsule (kind 2) is a stroke with round ends between the two points of
  // src, its width in the texture's place, its ends and width in 1/16 of a pixel.
  velto_draw__deps: ['$Velto'],
  velto_draw: function (commands, count, areas, areaCount, whole, bars) {
    var ctx = Velto.ctx, H = HEAP32, T = Velto.textures, draw = ++Velto.draws;
    // Glyphs first: each is drawn as a character in the first replay that draws it, whole and at
    // its size, and put in an atlas otherwise. Every picture is made before anything is copied
    // from an atlas: a copy from a canvas drawn into since its last copy has it drawn first.
    for (var i = 0; i < count; ++i) {
      var p = (commands >> 2) + i * 11, t = H[p] === 0 ? T[H[p + 1]] : null, g = t && !t.canvas ? t.glyph : null;
      if (!g || t.drawn === draw)
        continue;
      if (t.drawn === 0 && g.inside && H[p + 2] === 0 && H[p + 3] === 0 && H[p + 4] === g.w && H[p + 5] === g.h && H[p + 8] === g.w &&
          H[p + 9] === g.h)
        t.drawn = draw;
      else
        Velto.glyphPicture(t);
    }
    if (whole) {
      ctx.fillStyle = Velto.colour(bars);
      ctx.fillRect(0, 0, Velto.canvas.width, Velto.canvas.height);
    }
    for (var a = 0; a < areaCount; ++a) {
      var q = (areas >> 2) + a * 4;
      var ax = H[q], ay = H[q + 1], aw = H[q + 2], ah = H[q + 3];
      ctx.save();
      ctx.beginPath();
      ctx.rect(ax, ay, aw, ah);
      ctx.clip();
      for (var i = 0; i < count; ++i) {
        var p = (commands >> 2) + i * 11;
        var dx = H[p + 6], dy = H[p + 7], w = H[p + 8], h = H[p + 9];
        if (dx >= ax + aw || dy >= ay + ah || dx + w <= ax || dy + h <= ay)
          continue;
        var kind = H[p];
        if (kind === 0) {
          // A copy: scaled when its source differs in size, faded by its opacity.
          var t = T[H[p + 1]], alpha = H[p + 10];
          if (!t || alpha === 0)
            continue;
          if (alpha !== 255)
            ctx.globalAlpha = alpha / 255;
          // An opaque picture of shapes: copied whole, its shapes are drawn there the first time
          // (its shapes cost their whole area each time); any other copy, and a whole one from its
          // second on, is from a canvas of its own, an ordinary picture's from then on, drawn at
          // the offset within 16 device pixels of the copy that made it (a canvas dithers a
          // gradient by where in its pixels it is drawn, and an opaque picture's pixels do not
          // depend on what is under them): a whole copy at that offset is the very same pixels,
          // and one at another is drawn from its shapes.
          var direct = false;
          if (t.vector) {
            var ox = dx & 15, oy = dy & 15;
            direct = alpha === 255 && H[p + 2] === 0 && H[p + 3] === 0 && H[p + 4] === t.w && H[p + 5] === t.h && w === t.w &&
              h === t.h && (t.canvas ? t.x !== ox || t.y !== oy : !t.copied);
            if (direct) {
              t.copied = true;
              ctx.save();
              ctx.translate(dx, dy);
              VeltoVector.draw(ctx, t.vector, w, h);
              ctx.restore();
            } else if (!t.canvas) {
              t.canvas = Velto.scratch(t.w + ox, t.h + oy);
              t.x = ox;
              t.y = oy;
              var own = t.canvas.getContext('2d');
              own.translate(ox, oy);
              VeltoVector.draw(own, t.vector, t.w, t.h);
            }
          }
          if (!direct && !t.canvas) {
            // A glyph's first frame: the character itself.
            var g = t.glyph;
            Velto.useFont(ctx, g.size, g.bold);
            ctx.fillStyle = g.fill;
            ctx.fillText(g.text, dx + g.left, dy + g.ascent);
          } else if (!direct) {
            ctx.drawImage(t.canvas, t.x + H[p + 2], t.y + H[p + 3], H[p + 4], H[p + 5], dx, dy, w, h);
          }
          if (alpha !== 255)
            ctx.globalAlpha = 1;
        } else if (kind === 2) {
          ctx.save();
          ctx.beginPath();
          ctx.rect(dx, dy, w, h);
          ctx.clip();
          var x0 = H[p + 2] / 16, y0 = H[p + 3] / 16, x1 = H[p + 4] / 16, y1 = H[p + 5] / 16, width = H[p + 1] / 16;
          ctx.beginPath();
          if (x0 === x1 && y0 === y1) {
            // A dot: canvases leave out strokes of no length, round ends and all.
            ctx.fillStyle = Velto.colour(H[p + 10] >>> 0);
            ctx.arc(x0, y0, width / 2, 0, 2 * Math.PI);
            ctx.fill();
          } else {
            ctx.strokeStyle = Velto.colour(H[p + 10] >>> 0);
            ctx.lineWidth = width;
            ctx.lineCap = 'round';
            ctx.moveTo(x0, y0);
            ctx.lineTo(x1, y1);
            ctx.stroke();
          }
          ctx.restore();
        } else {
          ctx.fillStyle = Velto.colour(H[p + 10] >>> 0);
          ctx.fillRect(dx, dy, w, h);
        }
      }
      ctx.restore();
      // The font is the one before the area's again.
      ctx.veltoFont = null;
    }
  },

  velto_reduced_motion: function () {
    return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },

  velto_texture_free__deps: ['$Velto'],
  velto_texture_free: function (id) {
    if (id > 0 && Velto.textures[id]) {
      Velto.textures[id] = null;
      Velto.freeIds.push(id);
    }
  },

  // A sprite's size in its own units (the SVG root's width and height, else its view box; a raster
  // picture's pixels). Writes two floats; 0 × 0 when the content has no such picture.
  velto_picture_size__deps: ['$Velto'],
  velto_picture_size: function (path, out) {
    var p = Velto.pictures[UTF8ToString(path)];
    var size = p ? p.naturalSize() : {width: 0, height: 0};
    HEAPF32[out >> 2] = size.width;
    HEAPF32[(out >> 2) + 1] = size.height;
  },

  // The sprite drawn at w × h, its pixels multiplied by the tint (0xRRGGBBAA) as the native
  // backend does. Returns its id and writes whether every pixel is opaque (as the build found the
  // picture, page.js, and the tint keeps it); 0 when the picture is
  // not one the browser could read, -1 while it is still being decoded (it is then decoded next).
  velto_picture_make__deps: ['$Velto'],
  velto_picture_make: function (path, w, h, tint, opaqueOut) {
    var p = Velto.pictures[UTF8ToString(path)];
    if (!p || p.state === 'failed')
      return 0;
    if (p.state !== 'ready') {
      // One drawn from its shapes is there at once; otherwise the frame is drawn again once the
      // picture is there (page.js wakes the game then).
      Velto.wantPicture(p);
      if (p.state !== 'ready') {
        p.awaited = true;
        return -1;
      }
    }
    tint = tint >>> 0;
    HEAP32[opaqueOut >> 2] = p.opaque && (tint & 255) === 255 ? 1 : 0;
    // An opaque picture of shapes (a whole screen's background), untinted, is drawn from them where
    // it is first copied whole (velto_draw), with no canvas of its own yet: a canvas of its size
    // costs its whole area to clear, fill and copy again (some 10 ms in a first frame). The others
    // are small, and drawn into a canvas of their own at once, as copying from it is what a frame
    // drawn again does (their shapes drawn where they go would cost that frame their edges again).
    if (p.vector && p.opaque && tint === 0xffffffff && !VeltoVector.layered(p.vector))
      return Velto.newId({vector: p.vector, w: w, h: h});
    var canvas = Velto.scratch(w, h), ctx = canvas.getContext('2d');
    if (p.vector)
      VeltoVector.draw(ctx, p.vector, w, h);
    else
      ctx.drawImage(p.image, 0, 0, w, h);
    if (tint !== 0xffffffff) {
      var r = tint >>> 24, g = (tint >>> 16) & 255, b = (tint >>> 8) & 255, a = tint & 255;
      var data = ctx.getImageData(0, 0, w, h), d = data.data;
      for (var i = 0; i < d.length; i += 4) {
        d[i] = ((d[i] * r + 127) / 255) | 0;
        d[i + 1] = ((d[i + 1] * g + 127) / 255) | 0;
        d[i + 2] = ((d[i + 2] * b + 127) / 255) | 0;
        d[i + 3] = ((d[i + 3] * a + 127) / 255) | 0;
      }
      ctx.putImageData(data, 0, 0);
    }
    return Velto.newId({canvas: canvas, x: 0, y: 0});
  },

  // A picture of w × h from straight RGBA bytes (the rounded boxes, whose pixels the C++ side
  // works out as the native backend does).
  velto_pixels_make__deps: ['$Velto'],
  velto_pixels_make: function (rgba, w, h) {
    var canvas = Velto.scratch(w, h), ctx = canvas.getContext('2d');
    // Put straight from the module's memory: no copy of the bytes first.
    ctx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h), 0, 0);
    return Velto.newId({canvas: canvas, x: 0, y: 0});
  },

  // The label font's line height at a pixel size: writes the ascent and the height of a line.
  velto_font_lines__deps: ['$Velto'],
  velto_font_lines: function (size, bold, out) {
    // A font's ascent and descent are its own, whatever the text (Chromium, Firefox and WebKit
    // alike): a space loads no character's ink.
    var m = Velto.measureCtx(size, bold).measureText(' ');
    var ascent = m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : size * 0.88;
    var descent = m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent : size * 0.24;
    HEAP32[out >> 2] = Math.round(ascent);
    HEAP32[(out >> 2) + 1] = Math.round(ascent) + Math.round(descent);
  },

  // One character at a pixel size: writes its advance (float), the ink's extent left of the pen
  // and right of it (floats), and whether it draws nothing.
  velto_glyph_measure__deps: ['$Velto'],
  velto_glyph_measure: function (code, size, bold, out) {
    var m = Velto.measureCtx(size, bold).measureText(String.fromCodePoint(code)), key = Velto.glyphKey(code, size, bold);
    Velto.inks[key] = [m.actualBoundingBoxAscent || 0, m.actualBoundingBoxDescent || 0];
    Velto.measuredSizes[size + ' ' + bold] = true;
    if (!Velto.ahead[key])
      Velto.measuredLate.push(size + ' ' + bold + ' ' + String.fromCodePoint(code));
    HEAPF32[out >> 2] = m.width;
    HEAPF32[(out >> 2) + 1] = m.actualBoundingBoxLeft || 0;
    HEAPF32[(out >> 2) + 2] = m.actualBoundingBoxRight || 0;
    HEAP32[(out >> 2) + 3] = m.actualBoundingBoxRight + m.actualBoundingBoxLeft > 0 ? 0 : 1;
  },

  // The character's picture (w × h, the pen at left, the baseline at ascent) in a colour. Returns
  // its id. The first replay that draws it draws the character itself, straight on the canvas
  // where its ink stays inside the picture (as the picture would have clipped it), and only a
  // later one, or a scaled or partial copy, puts it in an atlas: a first frame's labels are drawn
  // as the browser draws text, with no atlas to draw and then to copy (the game screen's came
  // 30 ms sooner, Chromium on this machine).
  velto_glyph_make__deps: ['$Velto'],
  velto_glyph_make: function (code, size, bold, colour, w, h, left, ascent) {
    var ink = Velto.inks[Velto.glyphKey(code, size, bold)];
    return Velto.newId({canvas: null, x: 0, y: 0, drawn: 0, glyph: {text: String.fromCodePoint(code), size: size, bold: bold,
      fill: Velto.colour(colour >>> 0), w: w, h: h, left: left, ascent: ascent,
      inside: !!ink && ink[0] <= ascent && ink[1] < h - ascent}});
  },

  // Plays a sound file of the content on a voice (one per audio source): a sound still playing on
  // that voice stops first. Silent until the page's first tap or key lets it sound.
  velto_sound_play__deps: ['$Velto'],
  velto_sound_play: function (voice, path, volume) {
    var audio = Velto.audio;
    var buffer = Velto.sounds[UTF8ToString(path)];
    var old = Velto.voices[voice];
    if (old) {
      try { old.stop(); } catch (e) {}
      delete Velto.voices[voice];
    }
    if (!audio || audio.state !== 'running' || !buffer)
      return;
    var source = audio.createBufferSource(), gain = audio.createGain();
    source.buffer = buffer;
    gain.gain.value = volume;
    source.connect(gain).connect(audio.destination);
    source.onended = function () { if (Velto.voices[voice] === source) delete Velto.voices[voice]; };
    Velto.voices[voice] = source;
    source.start();
  },

  velto_sound_stop__deps: ['$Velto'],
  velto_sound_stop: function (voice) {
    var old = Velto.voices[voice];
    if (old) {
      try { old.stop(); } catch (e) {}
      delete Velto.voices[voice];
    }
  },

  // The page's storage (localStorage): an item's text, or 0 when there is none. The C++ side frees
  // the text.
  velto_storage_get: function (key) {
    var value = null;
    try {
      value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {}
    if (value === null)
      return 0;
    var n = lengthBytesUTF8(value) + 1, p = _malloc(n);
    stringToUTF8(value, p, n);
    return p;
  },

  // Writes an item; returns 0 on success, else the reason (a text the C++ side frees).
  velto_storage_set: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 0;
    } catch (e) {
      var why = String(e && e.message || e), n = lengthBytesUTF8(why) + 1, p = _malloc(n);
      stringToUTF8(why, p, n);
      return p;
    }
  },

  // Removes an item (a change that could not be kept whole takes back one it added).
  velto_storage_remove: function (key) {
    try {
      window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {}
  },

  // The page's cross-tab lock on the progress (page.js): 1 held by this tab, 0 by another, -1 none.
  velto_storage_lock_state: function () {
    var lock = Module['storeLock'];
    return !lock || !lock.supported ? -1 : lock.held ? 1 : 0;
  },

  // The names of the items that start with prefix, one a line (a text the C++ side frees), or 0
  // when the storage cannot be read at all.
  velto_storage_keys: function (prefix) {
    var names = [];
    try {
      var s = window.localStorage, start = UTF8ToString(prefix);
      for (var i = 0; i < s.length; ++i) {
        var k = s.key(i);
        if (k !== null && k.indexOf(start) === 0)
          names.push(k);
      }
    } catch (e) {
      return 0;
    }
    var text = names.join('\n'), n = lengthBytesUTF8(text) + 1, p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
  },

  // An HTTP GET through fetch. It completes later, from the browser's event loop, by calling
  // velto_http_finished(id, status, body, length, error); the C++ side holds the answer until the
  // frame loop polls. Redirects are not followed; the body is capped at maxBytes; a request that
  // takes longer than timeoutMs is abandoned.
  velto_http_get__deps: ['$Velto'],
  velto_http_get: function (id, url, timeoutMs, maxBytes) {
    var address = UTF8ToString(url);
    var control = new AbortController();
    var timedOut = false;
    var timer = setTimeout(function () { timedOut = true; control.abort(); }, timeoutMs);
    Velto.requests[id] = control;
    var finish = function (status, bytes, error) {
      clearTimeout(timer);
      if (!Velto.requests[id])
        return; // cancelled: the C++ side completed it already
      delete Velto.requests[id];
      var body = 0, length = bytes ? bytes.length : 0;
      if (length) {
        body = _malloc(length);
        HEAPU8.set(bytes, body);
      }
      var e = 0;
      if (error) {
        var n = lengthBytesUTF8(error) + 1;
        e = _malloc(n);
        stringToUTF8(error, e, n);
      }
      Module['_velto_http_finished'](id, status, body, length, e);
      // The answer reaches the game in the next frame.
      Module['_velto_web_wake'](0);
    };
    fetch(address, {redirect: 'manual', credentials: 'omit', cache: 'no-store', signal: control.signal})
      .then(function (response) {
        if (response.type === 'opaqueredirect')
          return finish(0, null, 'a redirect, which is not followed');
        var reader = response.body ? response.body.getReader() : null;
        var parts = [], total = 0;
        var pump = function () {
          if (!reader)
            return Promise.resolve();
          return reader.read().then(function (r) {
            if (r.done)
              return;
            total += r.value.length;
            if (total > maxBytes) {
              control.abort();
              throw new Error('the answer is larger than ' + maxBytes + ' bytes');
            }
            parts.push(r.value);
            return pump();
          });
        };
        return pump().then(function () {
          var bytes = new Uint8Array(total), at = 0;
          parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
          var error = response.status >= 400 ? 'HTTP ' + response.status : null;
          finish(response.status, bytes, error);
        });
      })
      .catch(function (e) {
        var why = timedOut ? 'the request timed out after ' + (timeoutMs / 1000) + ' seconds'
                           : String(e && e.message || e);
        finish(0, null, why || 'the request failed');
      });
  },

  velto_http_cancel__deps: ['$Velto'],
  velto_http_cancel: function (id) {
    var control = Velto.requests[id];
    delete Velto.requests[id];
    if (control)
      control.abort();
  },

  // The game's frames: each in a browser frame (requestAnimationFrame), asked for when one is due.
  velto_frame_ask__deps: ['$Velto'],
  velto_frame_ask: function () {
    if (Velto.frameAsked)
      return;
    Velto.frameAsked = true;
    requestAnimationFrame(function () {
      Velto.frameAsked = false;
      Module['_velto_web_frame']();
    });
  },

  velto_frame_after__deps: ['$Velto', 'velto_frame_ask'],
  velto_frame_after: function (ms) {
    clearTimeout(Velto.frameTimer);
    Velto.frameTimer = ms < 0 ? 0 : setTimeout(function () {
      Velto.frameTimer = 0;
      _velto_frame_ask();
    }, ms);
  },

  // The scripted run's results, for the page (window.velto).
  velto_script_finished: function (code, transcript, errors) {
    if (Module['onScriptFinished'])
      Module['onScriptFinished'](code, UTF8ToString(transcript), UTF8ToString(errors));
  },

  // One line of the game's log: a debug line (level 0) or an error (level 1).
  velto_log: function (level, line) {
    if (Module['onLog'])
      Module['onLog'](level, UTF8ToString(line));
  },

  // The first frame was drawn (the load benchmark reads the moment).
  velto_first_frame: function () {
    if (Module['onFirstFrame'])
      Module['onFirstFrame']();
  },
});
