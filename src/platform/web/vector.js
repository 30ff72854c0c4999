// The content's SVG pictures drawn on a canvas from their own shapes (linked into velto.js before
// page.js). A browser shows an SVG image by building a document for it first, on the page's
// thread, some milliseconds apiece (the game screen's 21 pictures cost a phone more than the
// game's own start), and then paints that document at each size it is drawn at. The game's art is
// plain SVG: shapes and paths, groups with transforms and opacity, linear and radial gradients. This
// reads exactly that, into paths and paints made once, and draws them with the canvas's own calls
// at any size. A picture with anything else in it (text, filters, masks, clipping, styles,
// references, entities, units other than pixels, ...) is not read, and the browser draws it as
// before: nothing is drawn otherwise than the browser would.
//   VeltoVector.read(text)                 the picture, or null when it is not one this reads
//   VeltoVector.draw(ctx, picture, w, h)   draws it stretched to w × h at the context's origin

var VeltoVector = (function () {
  'use strict';

  // Each element this reads and the attributes it may have; an element or attribute not listed
  // leaves the picture to the browser.
  var PAINT = 'fill fill-opacity fill-rule stroke stroke-width stroke-opacity stroke-linecap stroke-linejoin stroke-miterlimit stroke-dasharray';
  var SHAPE = PAINT + ' id opacity transform ';
  var GRADIENT = 'id gradientUnits ';
  var ELEMENTS = {};
  [['svg', PAINT + ' xmlns xmlns:xlink version width height viewBox'], ['g', SHAPE], ['defs', 'id'],
    ['linearGradient', GRADIENT + 'x1 y1 x2 y2'], ['radialGradient', GRADIENT + 'cx cy r'], ['stop', 'offset stop-color stop-opacity'],
    ['path', SHAPE + 'd'], ['rect', SHAPE + 'x y width height rx ry'], ['circle', SHAPE + 'cx cy r'], ['ellipse', SHAPE + 'cx cy rx ry'],
    ['line', SHAPE + 'x1 y1 x2 y2'], ['polygon', SHAPE + 'points'], ['polyline', SHAPE + 'points']].forEach(function (e) {
    var names = ELEMENTS[e[0]] = {};
    e[1].split(' ').forEach(function (n) { names[n] = 1; });
  });
  // What the root passes on to what is inside it, before its own attributes.
  var INHERITED = {fill: {colour: '#000000'}, fillOpacity: 1, fillRule: 'nonzero', stroke: null, strokeWidth: 1,
    strokeOpacity: 1, lineCap: 'butt', lineJoin: 'miter', miterLimit: 4, dash: []};

  // Anything this does not read ends the reading.
  var NO = {};
  var no = function () { throw NO; };
  var NUMBER = '[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?';
  var ONE = new RegExp('^\\s*(' + NUMBER + ')(px|%)?\\s*$'), ALL = new RegExp(NUMBER, 'g');

  // A number: a length in user units ("px" allowed), or with percent a fraction (a gradient's
  // coordinates in its box, a stop's offset, an opacity).
  var number = function (value, percent) {
    var m = ONE.exec(value);
    if (!m || (m[2] === '%' && !percent))
      no();
    return parseFloat(m[1]) / (m[2] === '%' ? 100 : 1);
  };
  var numbers = function (value) {
    if (/[^-+0-9.eE\s,]/.test(value))
      no();
    return (value.match(ALL) || []).map(parseFloat);
  };
  var unit = function (value) { return Math.min(1, Math.max(0, number(value, 1))); };

  // A colour the canvas takes, as the canvas writes it (checked once on a scratch context: a canvas
  // quietly keeps its old colour for one it does not know).
  var scratch = null, colours = {};
  var colour = function (value) {
    var text = value.trim();
    if (colours[text])
      return colours[text];
    // Six or three hex digits, as the art writes its colours, are the canvas's own form at once.
    var hex = /^#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})$/.exec(text);
    if (hex)
      return (colours[text] = '#' + (hex[1].length === 6 ? hex[1] : hex[1].replace(/./g, '$&$&')).toLowerCase());
    if (/^(currentcolor|inherit|transparent)$/i.test(text) || !/^(#[0-9a-fA-F]{3,8}|[a-zA-Z]+|rgba?\([-+0-9.,%\s]*\))$/.test(text))
      no();
    var ctx = scratch || (scratch = document.createElement('canvas').getContext('2d'));
    ctx.fillStyle = '#010203';
    ctx.fillStyle = text;
    if (ctx.fillStyle === '#010203' && !/^#010203$/i.test(text))
      no();
    return (colours[text] = ctx.fillStyle);
  };
  // A stop's colour with its opacity.
  var withOpacity = function (written, opacity) {
    if (opacity >= 1)
      return written;
    var v = /^#/.test(written) ? [1, 3, 5].map(function (i) { return parseInt(written.substr(i, 2), 16); })
                               : numbers(written.replace(/^rgba?\(|\)$/g, ''));
    return 'rgba(' + v[0] + ',' + v[1] + ',' + v[2] + ',' + (v.length > 3 ? v[3] : 1) * opacity + ')';
  };
  var paint = function (value) {
    var text = value.trim(), m = /^url\(\s*#([^)\s]+)\s*\)$/.exec(text);
    return text === 'none' ? null : m ? {gradient: m[1]} : {colour: colour(text)};
  };

  // A transform attribute as one matrix [a, b, c, d, e, f].
  var multiply = function (m, n) {
    return [m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1], m[0] * n[2] + m[2] * n[3], m[1] * n[2] + m[3] * n[3],
      m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5]];
  };
  var transform = function (value) {
    var m = [1, 0, 0, 1, 0, 0], rest = value, s;
    while (/[^\s,]/.test(rest)) {
      if (!(s = /^[\s,]*(matrix|translate|scale|rotate)\s*\(([^)]*)\)/.exec(rest)))
        no();
      rest = rest.slice(s[0].length);
      var v = numbers(s[2]), n = v.length, k = s[1], t, c = Math.cos(v[0] * Math.PI / 180), sn = Math.sin(v[0] * Math.PI / 180);
      if (k === 'matrix' && n === 6)
        t = v;
      else if (k === 'translate' && (n === 1 || n === 2))
        t = [1, 0, 0, 1, v[0], v[1] || 0];
      else if (k === 'scale' && (n === 1 || n === 2))
        t = [v[0], 0, 0, n === 2 ? v[1] : v[0], 0, 0];
      else if (k === 'rotate' && (n === 1 || n === 3))
        t = multiply(multiply([1, 0, 0, 1, v[1] || 0, v[2] || 0], [c, sn, -sn, c, 0, 0]), [1, 0, 0, 1, -v[1] || 0, -v[2] || 0]);
      else
        no();
      m = multiply(m, t);
    }
    return m;
  };

  // The box around a path's outline (its control points aside), for a gradient in the shape's own
  // box: [x, y, width, height]. Lines, cubic curves and arcs (the other commands leave the picture
  // to the browser).
  var pathBox = function (d) {
    var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    var add = function (x, y) {
      x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    };
    // Where a cubic is at its extremes along an axis: its derivative's zeros inside (0, 1).
    var cubic = function (p, q) {
      [0, 1].forEach(function (i) {
        var a = -p[i] + 3 * q[i] - 3 * q[i + 2] + q[i + 4], b = 2 * (p[i] - 2 * q[i] + q[i + 2]), c = q[i] - p[i];
        var r = b * b - 4 * a * c, ts = Math.abs(a) < 1e-12 ? [-c / b] : r < 0 ? [] : [(-b + Math.sqrt(r)) / (2 * a), (-b - Math.sqrt(r)) / (2 * a)];
        ts.forEach(function (t) {
          if (t > 0 && t < 1) {
            var at = function (j) { var u = 1 - t; return u * u * u * p[j] + 3 * u * t * (u * q[j] + t * q[j + 2]) + t * t * t * q[j + 4]; };
            add(at(0), at(1));
          }
        });
      });
    };
    // An arc, from its end points (SVG's way) to its centre: every quarter of the ellipse it passes.
    var arc = function (xa, ya, rx, ry, phi, large, sweep, xb, yb) {
      rx = Math.abs(rx);
      ry = Math.abs(ry);
      if (!rx || !ry || (xa === xb && ya === yb))
        return;
      phi *= Math.PI / 180;
      var cos = Math.cos(phi), sin = Math.sin(phi), dx = (xa - xb) / 2, dy = (ya - yb) / 2;
      var x = cos * dx + sin * dy, y = cos * dy - sin * dx, grow = Math.sqrt(Math.max(1, x * x / (rx * rx) + y * y / (ry * ry)));
      rx *= grow;
      ry *= grow;
      var k = Math.sqrt(Math.max(0, (rx * rx * ry * ry - rx * rx * y * y - ry * ry * x * x) / (rx * rx * y * y + ry * ry * x * x)));
      if (large === sweep)
        k = -k;
      var ux = k * rx * y / ry, uy = -k * ry * x / rx, cx = cos * ux - sin * uy + (xa + xb) / 2, cy = sin * ux + cos * uy + (ya + yb) / 2;
      var t0 = Math.atan2((y - uy) / ry, (x - ux) / rx), span = Math.atan2((-y - uy) / ry, (-x - ux) / rx) - t0;
      if (sweep && span < 0)
        span += 2 * Math.PI;
      if (!sweep && span > 0)
        span -= 2 * Math.PI;
      [Math.atan2(-ry * sin, rx * cos), Math.atan2(ry * cos, rx * sin)].forEach(function (e) {
        for (var turn = -4; turn <= 4; ++turn) {
          var t = e + turn * Math.PI, along = (t - t0) / span;
          if (along > 0 && along < 1)
            add(cx + rx * Math.cos(t) * cos - ry * Math.sin(t) * sin, cy + rx * Math.cos(t) * sin + ry * Math.sin(t) * cos);
        }
      });
    };
    // The commands and their numbers (an arc's flags may stand without a space after them).
    var tokens = d.match(new RegExp('[MmLlHhVvCcAaZz]|' + NUMBER + '|[^\\s,]', 'g')) || [];
    var at = 0, cx = 0, cy = 0, sx = 0, sy = 0, command = '';
    var next = function () {
      var t = tokens[at++];
      if (t === undefined || !/\d/.test(t))
        no();
      return parseFloat(t);
    };
    var flag = function () {
      var t = tokens[at];
      if (!/^[01]/.test(t || ''))
        no();
      tokens[at] = t.slice(1);
      if (!tokens[at])
        ++at;
      return t[0] === '1';
    };
    while (at < tokens.length) {
      if (/^[A-Za-z]$/.test(tokens[at]))
        command = tokens[at++];
      else if (!command || /[Zz]/.test(command))
        no();
      var C = command.toUpperCase(), ox = C === command ? 0 : cx, oy = C === command ? 0 : cy;
      if (C === 'Z') {
        cx = sx;
        cy = sy;
      } else if (C === 'M' || C === 'L') {
        cx = ox + next();
        cy = oy + next();
        if (C === 'M') {
          sx = cx;
          sy = cy;
          // Numbers after a move's are lines.
          command = command === 'M' ? 'L' : 'l';
        }
      } else if (C === 'H') {
        cx = ox + next();
      } else if (C === 'V') {
        cy = oy + next();
      } else if (C === 'C') {
        var q = [0, 0, 0, 0, 0, 0].map(function (z, i) { return (i % 2 ? oy : ox) + next(); });
        cubic([cx, cy], q);
        cx = q[4];
        cy = q[5];
      } else if (C === 'A') {
        var r = [next(), next(), next(), flag(), flag()], ax = ox + next(), ay = oy + next();
        arc(cx, cy, r[0], r[1], r[2], r[3], r[4], ax, ay);
        cx = ax;
        cy = ay;
      } else {
        no();
      }
      add(cx, cy);
    }
    return [x0, y0, x1 - x0, y1 - y0];
  };

  // What an element says of its paint, on top of what it inherits.
  var style = function (a, inherited) {
    var s = Object.assign({}, inherited), v;
    var keyword = function (name, key, words) {
      if ((v = a[name]) !== undefined && words.indexOf(s[key] = v.trim()) < 0)
        no();
    };
    if ((v = a['fill']) !== undefined) s.fill = paint(v);
    if ((v = a['stroke']) !== undefined) s.stroke = paint(v);
    if ((v = a['fill-opacity']) !== undefined) s.fillOpacity = unit(v);
    if ((v = a['stroke-opacity']) !== undefined) s.strokeOpacity = unit(v);
    if ((v = a['stroke-width']) !== undefined) s.strokeWidth = number(v);
    if ((v = a['stroke-miterlimit']) !== undefined) s.miterLimit = number(v);
    keyword('fill-rule', 'fillRule', ['nonzero', 'evenodd']);
    keyword('stroke-linecap', 'lineCap', ['butt', 'round', 'square']);
    keyword('stroke-linejoin', 'lineJoin', ['miter', 'round', 'bevel']);
    if ((v = a['stroke-dasharray']) !== undefined) {
      var dash = v.trim() === 'none' ? [] : numbers(v), sum = 0;
      dash.forEach(function (x) { sum += x; if (x < 0) no(); });
      // A dash pattern of no length draws the line whole.
      s.dash = sum > 0 ? dash : [];
    }
    if (s.strokeWidth < 0 || s.miterLimit < 1)
      no();
    return s;
  };

  // A shape's outline as a path, and its box (for a gradient in it; a path's is worked out when a
  // gradient needs it); null when it draws nothing.
  var shape = function (tag, a) {
    var get = function (name) { return a[name] !== undefined ? number(a[name]) : 0; };
    if (tag === 'path')
      return /\S/.test(a['d'] || '') ? {path: new Path2D(a['d']), d: a['d']} : null;
    var p = new Path2D(), box;
    if (tag === 'rect') {
      var w = get('width'), h = get('height'), rx = a['rx'] !== undefined ? get('rx') : get('ry'), ry = a['ry'] !== undefined ? get('ry') : rx;
      box = [get('x'), get('y'), w, h];
      if (w < 0 || h < 0 || rx < 0 || ry < 0)
        no();
      if (!w || !h)
        return null;
      rx = Math.min(rx, w / 2);
      ry = Math.min(ry, h / 2);
      if (rx && ry) {
        if (!p.roundRect)
          no();
        p.roundRect(box[0], box[1], w, h, [{x: rx, y: ry}]);
      } else {
        p.rect(box[0], box[1], w, h);
      }
    } else if (tag === 'circle' || tag === 'ellipse') {
      var cx = get('cx'), cy = get('cy'), erx = get(tag === 'circle' ? 'r' : 'rx'), ery = tag === 'circle' ? erx : get('ry');
      if (erx < 0 || ery < 0)
        no();
      if (!erx || !ery)
        return null;
      p.ellipse(cx, cy, erx, ery, 0, 0, 2 * Math.PI);
      p.closePath();
      box = [cx - erx, cy - ery, 2 * erx, 2 * ery];
    } else {
      var v = tag === 'line' ? [get('x1'), get('y1'), get('x2'), get('y2')] : numbers(a['points'] || '');
      // A lone coordinate at the end is an error, drawn up to it.
      v.length -= v.length % 2;
      if (v.length < 4)
        return null;
      var xs = v.filter(function (z, i) { return !(i % 2); }), ys = v.filter(function (z, i) { return i % 2; });
      for (var i = 0; i < xs.length; ++i)
        i ? p.lineTo(xs[i], ys[i]) : p.moveTo(xs[i], ys[i]);
      if (tag === 'polygon')
        p.closePath();
      box = [Math.min.apply(null, xs), Math.min.apply(null, ys)];
      box.push(Math.max.apply(null, xs) - box[0], Math.max.apply(null, ys) - box[1]);
    }
    return {path: p, box: box, line: tag === 'line'};
  };

  var gradient = function (tag, a) {
    var g = {radial: tag === 'radialGradient', box: (a['gradientUnits'] || 'objectBoundingBox').trim(), stops: []};
    if (g.box !== 'objectBoundingBox' && g.box !== 'userSpaceOnUse')
      no();
    g.box = g.box === 'objectBoundingBox';
    // In the shape's box a coordinate is a fraction of it, by default; in user space, a length,
    // and given.
    var at = function (name, otherwise) {
      if (a[name] === undefined && !g.box)
        no();
      return a[name] === undefined ? otherwise : number(a[name], g.box);
    };
    g.c = g.radial ? [at('cx', 0.5), at('cy', 0.5), at('r', 0.5)] : [at('x1', 0), at('y1', 0), at('x2', 1), at('y2', 0)];
    if (g.radial && g.c[2] < 0)
      no();
    return g;
  };

  // Reads a picture: {width, height, view: [x, y, w, h], nodes, gradients}, a node a group
  // {style, opacity, transform, nodes} or a shape {style, opacity, transform, shape}.
  var TAG = /<!--[\s\S]*?-->|<\?[\s\S]*?\?>|<!DOCTYPE[^>[]*>|<(\/?)([A-Za-z][\w:.-]*)((?:\s+[^\s=/>]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(\/?)>/g;
  var ATTRIBUTE = /([^\s=]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;
  var read = function (text) {
    try {
      return readOrFail(text);
    } catch (e) {
      if (e === NO)
        return null;
      throw e;
    }
  };
  var readOrFail = function (text) {
    var root = null, gradients = {}, stack = [], uses = [], at = 0, m, a;
    TAG.lastIndex = 0;
    while ((m = TAG.exec(text))) {
      if (/\S/.test(text.slice(at, m.index)))
        no();
      at = TAG.lastIndex;
      if (!m[2])
        continue; // a comment, the XML declaration or a document type without definitions of its own
      var tag = m[2], parent = stack[stack.length - 1], node = {tag: tag};
      if (m[1]) {
        if (!parent || parent.tag !== tag || m[3])
          no();
        stack.pop();
        continue;
      }
      // Only the root is an <svg>; nothing is inside a shape or a stop.
      if (!ELEMENTS[tag] || (tag === 'svg') !== !root || (parent && (parent.shape || parent.tag === 'stop')))
        no();
      a = {};
      m[3].replace(ATTRIBUTE, function (all, name, quoted, single) {
        var value = quoted !== undefined ? quoted : single;
        if (!ELEMENTS[tag][name] || value.indexOf('&') >= 0 || a[name] !== undefined)
          no();
        a[name] = value;
      });
      if (tag === 'svg') {
        root = node;
        node.width = number(a['width'] || '');
        node.height = number(a['height'] || '');
        node.view = numbers(a['viewBox'] || node.width + ' ' + node.height);
        if (!(node.width > 0 && node.height > 0 && node.view.length === 4 && node.view[2] > 0 && node.view[3] > 0))
          no();
        node.style = style(a, INHERITED);
        node.nodes = [];
      } else if (tag === 'defs') {
        node.hidden = 1;
      } else if (tag === 'linearGradient' || tag === 'radialGradient') {
        if (!a['id'] || gradients[a['id']])
          no();
        node = gradients[a['id']] = gradient(tag, a);
        node.tag = tag;
      } else if (tag === 'stop') {
        var stops = (parent && parent.stops) || no(), offset = unit(a['offset'] || '0');
        stops.push({offset: Math.max(offset, stops.length ? stops[stops.length - 1].offset : 0),
          colour: withOpacity(colour(a['stop-color'] || 'black'), a['stop-opacity'] !== undefined ? unit(a['stop-opacity']) : 1)});
      } else {
        if (!parent || parent.stops)
          no();
        node.style = style(a, parent.style || INHERITED);
        node.opacity = a['opacity'] !== undefined ? unit(a['opacity']) : 1;
        node.transform = a['transform'] !== undefined ? transform(a['transform']) : null;
        node.hidden = parent.hidden;
        if (tag === 'g')
          node.nodes = [];
        else
          node.shape = shape(tag, a) || {};
        [node.style.fill, node.style.stroke].forEach(function (p, i) {
          if (p && p.gradient)
            uses.push({id: p.gradient, node: node, stroke: i});
        });
        if (!node.hidden && parent.nodes)
          parent.nodes.push(node);
      }
      if (m[4] !== '/')
        stack.push(node);
    }
    if (!root || stack.length || /\S/.test(text.slice(at)))
      no();
    // A paint names a gradient of the picture (SVG draws nothing for another name: the browser is
    // left to). A gradient in the shape's box needs the box, worked out now so that drawing never
    // fails; a stroke's is not one this draws (its width would be carried into the box).
    uses.forEach(function (use) {
      var g = gradients[use.id], s = use.node.shape;
      if (!g || (use.stroke && g.box))
        no();
      if (s && s.d && g.box)
        s.box = pathBox(s.d);
    });
    root.gradients = gradients;
    return root;
  };

  // One of a shape's two paints: a colour, or a gradient (a fill's in the shape's box is drawn with
  // the box as the unit square: the path is carried there once).
  var fill = function (ctx, node, stroking, alpha, gradients) {
    var s = node.style, p = stroking ? s.stroke : s.fill, shape = node.shape, path = shape.path, box = shape.box;
    var style = p.colour, g = gradients[p.gradient];
    ctx.globalAlpha = alpha * (stroking ? s.strokeOpacity : s.fillOpacity);
    if (stroking) {
      ctx.lineWidth = s.strokeWidth;
      ctx.lineCap = s.lineCap;
      ctx.lineJoin = s.lineJoin;
      ctx.miterLimit = s.miterLimit;
      ctx.setLineDash(s.dash);
    }
    ctx.save();
    if (g) {
      if (!g.stops.length)
        return ctx.restore();
      style = g.stops[0].colour;
      if (g.stops.length > 1) {
        if (g.box) {
          // A box of no width or height has no gradient in it: SVG draws nothing.
          if (!(box[2] > 0 && box[3] > 0))
            return ctx.restore();
          if (!shape.unit) {
            shape.unit = new Path2D();
            shape.unit.addPath(path, {a: 1 / box[2], d: 1 / box[3], e: -box[0] / box[2], f: -box[1] / box[3]});
          }
          path = shape.unit;
          ctx.transform(box[2], 0, 0, box[3], box[0], box[1]);
        }
        var c = g.c;
        style = g.radial ? ctx.createRadialGradient(c[0], c[1], 0, c[0], c[1], c[2]) : ctx.createLinearGradient(c[0], c[1], c[2], c[3]);
        g.stops.forEach(function (stop) { style.addColorStop(stop.offset, stop.colour); });
      }
    }
    if (stroking) {
      ctx.strokeStyle = style;
      ctx.stroke(path);
    } else {
      ctx.fillStyle = style;
      ctx.fill(path, s.fillRule);
    }
    ctx.restore();
  };

  // Canvases a group seen through an opacity is drawn in first (it is then laid down at that
  // opacity whole), one for each depth, reused.
  var layers = [];
  var layer = function (depth, like) {
    var c = layers[depth];
    if (!c || c.width !== like.canvas.width || c.height !== like.canvas.height) {
      c = layers[depth] = document.createElement('canvas');
      c.width = like.canvas.width;
      c.height = like.canvas.height;
    }
    var ctx = c.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, c.width, c.height);
    ctx.setTransform(like.getTransform());
    return ctx;
  };

  // A group, or a shape with both a fill and a stroke, seen through an opacity is drawn whole
  // first and then laid down at it; a shape with one paint takes it as its paint's alpha.
  var inLayer = function (node) {
    var s = node.style, stroked = s.stroke && s.strokeWidth > 0, filled = s.fill && !(node.shape && node.shape.line);
    return node.opacity < 1 && (node.nodes || (stroked && filled));
  };
  // Whether a picture draws any part of itself in a layer of its own first (one the size of the
  // canvas it is drawn on).
  var layered = function (picture) {
    if (picture.layered === undefined) {
      var any = function (nodes) {
        return nodes.some(function (node) { return node.opacity > 0 && (inLayer(node) || (node.nodes && any(node.nodes))); });
      };
      picture.layered = any(picture.nodes);
    }
    return picture.layered;
  };

  var drawNodes = function (ctx, nodes, depth, gradients) {
    nodes.forEach(function (node) {
      var s = node.style, stroked = s.stroke && s.strokeWidth > 0, filled = s.fill && !(node.shape && node.shape.line);
      if (node.opacity <= 0 || (node.shape && !node.shape.path))
        return;
      var together = inLayer(node), target = together ? layer(depth, ctx) : ctx;
      ctx.save();
      if (node.transform)
        target.transform.apply(target, node.transform);
      if (node.nodes) {
        drawNodes(target, node.nodes, depth + 1, gradients);
      } else {
        if (filled)
          fill(target, node, 0, together ? 1 : node.opacity, gradients);
        if (stroked)
          fill(target, node, 1, together ? 1 : node.opacity, gradients);
      }
      if (together) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = node.opacity;
        ctx.drawImage(target.canvas, 0, 0);
      }
      ctx.restore();
    });
  };

  var draw = function (ctx, picture, w, h) {
    var view = picture.view, k = Math.min(picture.width / view[2], picture.height / view[3]);
    // The view box into the picture's own size (centred, whole: SVG's default), then the picture
    // stretched to the size it is drawn at, as the browser stretches an SVG image; nothing of it
    // outside that size (shapes may reach past it, as the background's circles do).
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, w, h);
    ctx.clip();
    ctx.scale(w / picture.width, h / picture.height);
    ctx.translate((picture.width - view[2] * k) / 2, (picture.height - view[3] * k) / 2);
    ctx.scale(k, k);
    ctx.translate(-view[0], -view[1]);
    drawNodes(ctx, picture.nodes, 0, picture.gradients);
    ctx.restore();
  };

  return {read: read, draw: draw, layered: layered};
})();
