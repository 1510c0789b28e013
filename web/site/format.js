// Numbers and times as the page shows them; anything not a finite number is shown as a dash.

export const DASH = '—';

export function isNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

export function fixed(value, digits, unit = '') {
  if (!isNumber(value)) return DASH;
  return value.toFixed(digits) + (unit ? ' ' + unit : '');
}

export function degrees(value, positive, negative) {
  if (!isNumber(value)) return DASH;
  return Math.abs(value).toFixed(8) + '° ' + (value < 0 ? negative : positive);
}

export function latitude(value) {
  return isNumber(value) && Math.abs(value) <= 90 ? degrees(value, 'N', 'S') : DASH;
}

export function longitude(value) {
  return isNumber(value) && Math.abs(value) <= 180 ? degrees(value, 'E', 'W') : DASH;
}

export function duration(seconds) {
  if (!isNumber(seconds) || seconds < 0) return DASH;
  const s = Math.floor(seconds);
  const days = Math.floor(s / 86400);
  const hours = Math.floor((s % 86400) / 3600);
  const minutes = Math.floor((s % 3600) / 60);
  const rest = s % 60;
  if (days > 0) return `${days} d ${hours} h ${minutes} min`;
  if (hours > 0) return `${hours} h ${minutes} min`;
  if (minutes > 0) return `${minutes} min ${rest} s`;
  return `${seconds < 10 ? seconds.toFixed(1) : rest} s`;
}

export function bytes(count) {
  if (!isNumber(count) || count < 0) return DASH;
  const units = ['B', 'kB', 'MB', 'GB', 'TB'];
  let value = count;
  let unit = 0;
  while (value >= 1000 && unit < units.length - 1) {
    value /= 1000;
    unit += 1;
  }
  return (unit === 0 ? String(value) : value.toFixed(value < 10 ? 2 : 1)) + ' ' + units[unit];
}

// A time given as ISO 8601 text or as seconds since 1970, in seconds; null when it is neither.
export function seconds(time) {
  if (isNumber(time)) return time;
  if (typeof time !== 'string' || time === '') return null;
  const ms = Date.parse(time);
  return Number.isNaN(ms) ? null : ms / 1000;
}

// A time (ISO 8601 or seconds since 1970) as "2026-12-17 01:02:03" UTC; text that is no time is
// shown as it came.
export function utcTime(time) {
  const s = seconds(time);
  if (s === null) return typeof time === 'string' && time !== '' ? time : DASH;
  return new Date(s * 1000).toISOString().replace('T', ' ').replace(/\.\d+Z$/, '');
}

// Seconds since 1970 as "HH:MM" (UTC) for chart axes, with the day when the span is long.
export function axisTime(seconds, withDay) {
  const text = new Date(seconds * 1000).toISOString();
  return withDay ? text.slice(5, 10) + ' ' + text.slice(11, 16) : text.slice(11, 16);
}

export function text(value) {
  return typeof value === 'string' && value !== '' ? value : DASH;
}
